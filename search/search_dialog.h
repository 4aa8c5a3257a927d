#pragma once

#include <QDialog>
#include <optional>
#include <vector>

#include "search/diary_search.h"

class QLabel;
class QLineEdit;
class QTreeView;

namespace diary {

struct AppContext;
class SearchResults;

// The search dialog "検索": a search box and the list of what the diary holds that matches
// it (date with weekday, time span, text), newest first. The list follows every change of
// the box. Enter (in the box or the list) or a double click picks a hit and closes the
// dialog; the caller then shows it (picked()).
class SearchDialog : public QDialog {
    Q_OBJECT
  public:
    // Reads the diary of the context's home once; the queries are answered from that.
    explicit SearchDialog(AppContext& context, QWidget* parent = nullptr);
    ~SearchDialog() override;

    // The hit chosen when the dialog was accepted.
    const std::optional<search::Hit>& picked() const { return picked_; }
    // The hits now in the list, in list order.
    const std::vector<search::Hit>& hits() const;

    // The query in the box and the row of the list that is current (0 for none), to be
    // given back at the next opening: restore() puts the query in the box, answers it
    // from the diary as it is now and makes `row` current (the last when the list has
    // become shorter). The query is selected, so typing replaces it.
    QString query() const;
    int currentRow() const;
    void restore(const QString& query, int row);

    QLineEdit* Text1 = nullptr;  // the search box
    QTreeView* List1 = nullptr;  // the hits
    QLabel* Label1 = nullptr;    // how many hits

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void runQuery();
    void pick(int row);

    search::DiaryText diary_;
    SearchResults* results_ = nullptr;
    std::optional<search::Hit> picked_;
};

}  // namespace diary
