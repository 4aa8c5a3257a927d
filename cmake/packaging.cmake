# The Debian package: `cpack -G DEB` in the build folder. The libraries it needs come from
# the program's own links (dpkg-shlibdeps); what it loads at run time without linking
# (the Japanese fonts, Qt's platform plugins) is named here.
set(CPACK_PACKAGE_NAME rukanote)
set(CPACK_PACKAGE_VENDOR "The RukaNote developers")
set(CPACK_PACKAGE_CONTACT "RukaNote developers <dev@rukanote.jp>")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "weekly schedule and monthly memo diary")
set(CPACK_PACKAGE_HOMEPAGE_URL "https://rukanote.jp/")
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "fonts-ipafont-gothic, fonts-ipafont-mincho, qt6-qpa-plugins, qt6-translations-l10n, xdg-utils")
# Japanese input: Qt 6 programs take it through an input method frontend of their own, and
# the desktop's default Japanese setup may have none for Qt 6 (uim has no Qt 6 module).
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fcitx5-frontend-qt6 | ibus")
# CPack puts the summary above this text as the synopsis line.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "A single-user desktop diary with a Japanese user interface: a weekly\nschedule of seven day columns from 8:00 to 21:00, a monthly memo with small\ncalendars, yearly and national holidays, search, iCalendar export and import,\nand printing of the week. Its files stay compatible with the diary's Windows\nfiles.")
include(CPack)
