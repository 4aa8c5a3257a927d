#include "search/search_dialog.h"

#include <QAbstractTableModel>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTreeView>
#include <QVBoxLayout>
#include <algorithm>

#include "context/qt_app_context.h"
#include "drawing/qt_fonts.h"
#include "search/hit_text.h"
#include "search/text_fold.h"

namespace diary {

// The hits as a list of three columns; the texts are made when a row is shown, so a query
// that finds the whole diary costs no more than the rows on screen.
class SearchResults : public QAbstractTableModel {
  public:
    using QAbstractTableModel::QAbstractTableModel;

    void setHits(std::vector<search::Hit> hits) {
        beginResetModel();
        hits_ = std::move(hits);
        endResetModel();
    }
    const std::vector<search::Hit>& hits() const { return hits_; }

    int rowCount(const QModelIndex& parent) const override {
        return parent.isValid() ? 0 : static_cast<int>(hits_.size());
    }
    int columnCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : 3; }

    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid() || index.row() >= rowCount({})) return {};
        const search::Hit& hit = hits_[static_cast<std::size_t>(index.row())];
        if (role == Qt::DisplayRole) {
            switch (index.column()) {
                case 0:
                    return QString::fromStdString(search::hitDateText(hit));
                case 1:
                    return QString::fromStdString(search::hitTimeText(hit));
                default:
                    return QString::fromStdString(search::hitLineText(hit));
            }
        }
        // A memo may hold more lines than its row shows.
        if (role == Qt::ToolTipRole && index.column() == 2)
            return QString::fromStdString(hit.text).replace(QStringLiteral("\r\n"),
                                                            QStringLiteral("\n"));
        return {};
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
        static const char* const kHeaders[] = {"日付", "時刻", "内容"};
        return section >= 0 && section < 3 ? QString::fromUtf8(kHeaders[section]) : QVariant();
    }

  private:
    std::vector<search::Hit> hits_;
};

SearchDialog::SearchDialog(AppContext& context, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      diary_(search::DiaryText::read(context.home)) {
    setObjectName(QStringLiteral("SearchDialog"));
    setWindowTitle(QStringLiteral("検索"));
    setFont(windowsFont(QStringLiteral("ＭＳ Ｐゴシック"), 9));
    resize(640, 420);

    Text1 = new QLineEdit(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setPlaceholderText(QStringLiteral("探す言葉（空白で区切ると、すべてを含むもの）"));
    Text1->setClearButtonEnabled(true);
    Text1->setAccessibleName(QStringLiteral("探す言葉"));

    results_ = new SearchResults(this);
    List1 = new QTreeView(this);
    List1->setObjectName(QStringLiteral("List1"));
    List1->setModel(results_);
    List1->setRootIsDecorated(false);
    List1->setUniformRowHeights(true);
    List1->setAllColumnsShowFocus(true);
    List1->setSelectionMode(QAbstractItemView::SingleSelection);
    List1->setSelectionBehavior(QAbstractItemView::SelectRows);
    List1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    List1->setTextElideMode(Qt::ElideRight);
    List1->header()->setStretchLastSection(true);
    List1->header()->setSectionsMovable(false);
    List1->setColumnWidth(0, 120);
    List1->setColumnWidth(1, 100);

    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Text1);
    layout->addWidget(List1, 1);
    layout->addWidget(Label1);

    connect(Text1, &QLineEdit::textChanged, this, [this] { runQuery(); });
    connect(Text1, &QLineEdit::returnPressed, this, [this] { pick(currentRow()); });
    connect(List1, &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex& index) { pick(index.row()); });
    List1->installEventFilter(this);
    Text1->installEventFilter(this);
    Text1->setFocus(Qt::OtherFocusReason);
    runQuery();
}

SearchDialog::~SearchDialog() = default;

const std::vector<search::Hit>& SearchDialog::hits() const {
    return results_->hits();
}

void SearchDialog::runQuery() {
    const std::string query = Text1->text().toStdString();
    results_->setHits(diary_.find(query));
    const int count = results_->rowCount({});
    if (count > 0) {
        List1->setCurrentIndex(results_->index(0, 0));
        Label1->setText(QStringLiteral("%1件").arg(count));
    } else {
        Label1->setText(search::queryWords(query).empty() ? QString()
                                                          : QStringLiteral("見つかりません"));
    }
}

QString SearchDialog::query() const {
    return Text1->text();
}

void SearchDialog::restore(const QString& query, int row) {
    Text1->setText(query);  // runs the query
    const int count = results_->rowCount({});
    if (count > 0) List1->setCurrentIndex(results_->index(std::clamp(row, 0, count - 1), 0));
    Text1->selectAll();
}

int SearchDialog::currentRow() const {
    const QModelIndex current = List1->currentIndex();
    return current.isValid() ? current.row() : 0;
}

void SearchDialog::pick(int row) {
    if (row < 0 || row >= results_->rowCount({})) return;
    picked_ = results_->hits()[static_cast<std::size_t>(row)];
    accept();
}

bool SearchDialog::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (watched == List1 && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
            pick(currentRow());
            return true;
        }
        // From the box, the arrow keys walk the list without leaving the box.
        if (watched == Text1 && (key == Qt::Key_Down || key == Qt::Key_Up) &&
            results_->rowCount({}) > 0) {
            const int row = std::clamp(currentRow() + (key == Qt::Key_Down ? 1 : -1), 0,
                                       results_->rowCount({}) - 1);
            List1->setCurrentIndex(results_->index(row, 0));
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

}  // namespace diary

#include "moc_search_dialog.cpp"
