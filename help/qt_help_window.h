#pragma once

#include <QWidget>
#include <filesystem>

class QListWidget;
class QListWidgetItem;
class QPushButton;
class QSplitter;
class QTextBrowser;

namespace diary {

struct AppContext;

// The program's own help window: the manual with its table of contents beside it, back and
// forward through the places visited, and a button that hands the manual to the desktop's
// opener. One window serves both menus; asking again brings it to the front.
class HelpWindow : public QWidget {
    Q_OBJECT
  public:
    HelpWindow(AppContext& context, std::filesystem::path manual);

    const std::filesystem::path& manual() const { return manual_; }
    // The sections of the table of contents: the manual's headings that carry an id.
    void showSection(const QString& id);

    QListWidget* contents = nullptr;       // objectName "contents"
    QTextBrowser* browser = nullptr;       // objectName "browser"
    QPushButton* back = nullptr;           // objectName "back"
    QPushButton* forward = nullptr;        // objectName "forward"
    QPushButton* openInBrowser = nullptr;  // objectName "openInBrowser", 「ブラウザで開く」

  private:
    void fillContents();
    // Opens the window wide enough that the contents column shows every heading whole and
    // the manual's pane needs no sideways scrolling (at most as wide as its screen).
    void fitPanes();
    void openExternally();

    AppContext& context_;
    std::filesystem::path manual_;
    QSplitter* split_ = nullptr;
};

// Shows the help window on `manual`, making it on first use; later calls raise it (and show
// the manual anew when it moved).
HelpWindow* showHelpWindow(AppContext& context, const std::filesystem::path& manual);
// The help window while it is open, else null (for tests and the shutdown).
HelpWindow* openHelpWindow();

}  // namespace diary
