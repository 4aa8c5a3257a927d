#include "help/qt_help_window.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QHBoxLayout>
#include <QImage>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QSplitter>
#include <QStyle>
#include <QTextBrowser>
#include <QTextDocument>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "base/diary_error.h"
#include "context/qt_app_context.h"
#include "context/qt_error_report.h"
#include "context/qt_message_boxes.h"
#include "help/help_command.h"
#include "platform/qt_program_launcher.h"

namespace diary {
namespace {

QPointer<HelpWindow>& theWindow() {
    static QPointer<HelpWindow> window;
    return window;
}

// Pixels kept free beside the widest heading and the widest picture, so that rounding never
// brings a scroll bar back; the window's height; the narrowest it opens.
constexpr int kSlack = 8;
constexpr int kHeight = 640;
constexpr int kMinimumWidth = 600;
// The widest a picture of the manual is shown: the month window's picture at its own size;
// wider pictures (the help window's own) are shown smaller.
constexpr int kWidestPicture = 520;
constexpr int kNarrowestPicture = 240;

// The manual's pane: pictures wider than the pane may take are shown scaled down to it,
// smoothly, so that the pane never scrolls sideways.
class ManualBrowser final : public QTextBrowser {
  public:
    using QTextBrowser::QTextBrowser;
    int pictureWidthLimit = kWidestPicture;

  protected:
    QVariant loadResource(int type, const QUrl& name) override {
        QVariant loaded = QTextBrowser::loadResource(type, name);
        if (type != QTextDocument::ImageResource) return loaded;
        QImage image = loaded.canConvert<QImage>() && loaded.typeId() != QMetaType::QByteArray
                           ? loaded.value<QImage>()
                           : QImage::fromData(loaded.toByteArray());
        if (image.isNull() || image.width() <= pictureWidthLimit) return loaded;
        return image.scaledToWidth(pictureWidthLimit, Qt::SmoothTransformation);
    }
};

QUrl manualUrl(const std::filesystem::path& manual, const QString& fragment = {}) {
    QUrl url = QUrl::fromLocalFile(QString::fromStdString(manual.string()));
    if (!fragment.isEmpty()) url.setFragment(fragment);
    return url;
}

}  // namespace

HelpWindow::HelpWindow(AppContext& context, std::filesystem::path manual)
    : QWidget(nullptr, Qt::Window), context_(context), manual_(std::move(manual)) {
    setObjectName(QStringLiteral("HelpWindow"));
    setAttribute(Qt::WA_DeleteOnClose);
    // Closing the help never ends the program; the weekly window alone does.
    setAttribute(Qt::WA_QuitOnClose, false);

    back = new QPushButton(QStringLiteral("← 戻る"), this);
    back->setObjectName(QStringLiteral("back"));
    forward = new QPushButton(QStringLiteral("進む →"), this);
    forward->setObjectName(QStringLiteral("forward"));
    openInBrowser = new QPushButton(QStringLiteral("ブラウザで開く"), this);
    openInBrowser->setObjectName(QStringLiteral("openInBrowser"));
    back->setEnabled(false);
    forward->setEnabled(false);

    contents = new QListWidget(this);
    contents->setObjectName(QStringLiteral("contents"));
    browser = new ManualBrowser(this);
    browser->setObjectName(QStringLiteral("browser"));
    // Links out of the manual go to the desktop's opener, not into this window.
    browser->setOpenExternalLinks(true);

    auto* bar = new QHBoxLayout;
    bar->addWidget(back);
    bar->addWidget(forward);
    bar->addStretch(1);
    bar->addWidget(openInBrowser);
    split_ = new QSplitter(this);
    split_->addWidget(contents);
    split_->addWidget(browser);
    split_->setStretchFactor(1, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(split_, 1);

    connect(back, &QPushButton::clicked, browser, &QTextBrowser::backward);
    connect(forward, &QPushButton::clicked, browser, &QTextBrowser::forward);
    connect(browser, &QTextBrowser::backwardAvailable, back, &QPushButton::setEnabled);
    connect(browser, &QTextBrowser::forwardAvailable, forward, &QPushButton::setEnabled);
    connect(contents, &QListWidget::itemActivated, this,
            [this](QListWidgetItem* item) { showSection(item->data(Qt::UserRole).toString()); });
    connect(contents, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { showSection(item->data(Qt::UserRole).toString()); });
    connect(openInBrowser, &QPushButton::clicked, this, &HelpWindow::openExternally);

    browser->setSource(manualUrl(manual_));
    const QString title = browser->documentTitle();
    setWindowTitle(title.isEmpty() ? QStringLiteral("ルカノート ヘルプ") : title);
    fillContents();
    fitPanes();

    // Esc closes the window, as it does a dialog.
    auto* closeKey = new QAction(this);
    closeKey->setShortcut(QKeySequence(Qt::Key_Escape));
    closeKey->setShortcutContext(Qt::WindowShortcut);
    connect(closeKey, &QAction::triggered, this, &QWidget::close);
    addAction(closeKey);
}

void HelpWindow::fitPanes() {
    const int scrollBar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    // The contents column takes its longest heading whole, with room for its scroll bar.
    const int contentsWidth =
        contents->sizeHintForColumn(0) + 2 * contents->frameWidth() + scrollBar + kSlack;
    // The manual's pane takes the narrowest width the manual can be laid out in: its widest
    // picture (or word), so that it never scrolls sideways.
    const auto manualWidth = [this, scrollBar] {
        QTextDocument* doc = browser->document();
        const qreal laidOut = doc->textWidth();
        doc->setTextWidth(0);
        const int needed = static_cast<int>(std::ceil(doc->idealWidth()));
        doc->setTextWidth(laidOut);
        return needed + 2 * browser->frameWidth() + scrollBar + kSlack;
    };
    const QMargins margins = layout()->contentsMargins();
    const int around = split_->handleWidth() + margins.left() + margins.right();
    int manual = manualWidth();
    int height = kHeight;
    if (const QScreen* screen = this->screen()) {
        const QRect available = screen->availableGeometry();
        height = std::min(height, available.height());
        // On a narrow screen the pictures give up what the window lacks.
        const int lacking = contentsWidth + around + manual - available.width();
        if (lacking > 0) {
            auto* pane = static_cast<ManualBrowser*>(browser);
            pane->pictureWidthLimit = std::max(kNarrowestPicture, kWidestPicture - lacking);
            browser->reload();
            manual = manualWidth();
        }
    }
    const int width = std::max(contentsWidth + around + manual, kMinimumWidth);
    resize(width, height);
    split_->setSizes({contentsWidth, manual});
}

void HelpWindow::fillContents() {
    contents->clear();
    QFile file(QString::fromStdString(manual_.string()));
    if (!file.open(QIODevice::ReadOnly)) return;
    const QString html = QString::fromUtf8(file.readAll());
    // The sections are the second-level headings with an id: <h2 id="input">1. ...</h2>.
    static const QRegularExpression heading(
        QStringLiteral(R"re(<h2\s+id="([^"]+)"\s*>(.*?)</h2>)re"),
        QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression tags(QStringLiteral("<[^>]*>"));
    for (auto it = heading.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        QString text = m.captured(2);
        text.remove(tags);
        auto* item = new QListWidgetItem(text.simplified(), contents);
        item->setData(Qt::UserRole, m.captured(1));
    }
}

void HelpWindow::showSection(const QString& id) {
    browser->setSource(manualUrl(manual_, id));
}

void HelpWindow::openExternally() {
    reportErrors(this, context_.boxes, [this] {
        if (!context_.launcher)
            throw DiaryError(err::FileNotFound, "マニュアルを開くプログラムを起動できません。");
        // The opener may start and still find no program for the manual: that is told
        // when it ends, in this window while it is open.
        const QPointer<HelpWindow> self(this);
        const QString manual = QString::fromStdString(manual_.string());
        openFileWithDesktop(*context_.launcher, manual, [self, manual](int exitCode) {
            if (!self) return;
            const std::string text = help::openerFailureText(defaultOpener().toStdString(),
                                                             exitCode, manual.toStdString());
            self->context_.boxes.show(self, QString::fromStdString(text), QString(),
                                      MsgIcon::Exclamation, MsgButtons::Ok);
        });
    });
}

HelpWindow* showHelpWindow(AppContext& context, const std::filesystem::path& manual) {
    QPointer<HelpWindow>& window = theWindow();
    if (window && window->manual() != manual) {
        window->deleteLater();
        window = nullptr;
    }
    if (!window) {
        window = new HelpWindow(context, manual);
        // The program's end closes the help with the other windows.
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, window, &QWidget::close);
    }
    window->show();
    window->raise();
    window->activateWindow();
    return window;
}

HelpWindow* openHelpWindow() {
    return theWindow();
}

}  // namespace diary

#include "moc_qt_help_window.cpp"
