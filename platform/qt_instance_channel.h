#pragma once

#include <QObject>
#include <filesystem>

class QLocalServer;

namespace diary {

// How a second start of the program reaches the one that holds the diary's lock
// (platform/single_instance.h): the holder offers a name of its diary's home, and a
// second start asks through it to show the window (and to read the calendar file it was
// given), then ends. The lock alone decides
// which process stays; the channel only carries the request.
//
// On a desktop with a session bus the name is a bus name of that user's bus (which admits
// that user only); on Windows it is a local socket (a named pipe) for the user only.
class InstanceChannel : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "jp.rukanote.RukaNote.Instance")
  public:
    explicit InstanceChannel(const std::filesystem::path& home, QObject* parent = nullptr);
    ~InstanceChannel() override;

    // For the lock's holder: takes the name and answers requests. False where there is no
    // channel (no session bus) or the name cannot be taken.
    bool listen();

    // For a second start: asks the holder to show its window, and with a `calendarFile`
    // (an absolute path) to open the iCalendar import of it. The holder may still be
    // starting, so a name not yet taken is tried again for up to `waitMs` milliseconds.
    // False when no holder answered.
    static bool askToShow(const std::filesystem::path& home, const QString& calendarFile = {},
                          int waitMs = 3000);

    // The channel's name for a home folder.
    static QString channelName(const std::filesystem::path& home);

  public slots:
    // The requests of a second start (the bus methods "Show" and "Import").
    Q_SCRIPTABLE void Show();
    Q_SCRIPTABLE void Import(const QString& calendarFile);

  signals:
    void showAsked();
    void importAsked(const QString& calendarFile);

  private:
    QString name_;
    QLocalServer* server_ = nullptr;
};

}  // namespace diary
