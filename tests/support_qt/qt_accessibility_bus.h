#pragma once

// The desktop's accessibility bus (at-spi2) of a test's own: a session bus, a screen, the
// accessibility bus launcher on them, and this test program's widgets shown there, so that
// what a screen reader finds can be read back through pyatspi. One per test program: the
// QApplication is made on it.

#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

namespace diary::testing {

class AccessibilityBus {
  public:
    // The bus of this program, made at the first call (before any other QApplication).
    static AccessibilityBus& get();
    ~AccessibilityBus();

    // Empty when ready; else what is missing, for the test to skip with.
    const QString& missing() const { return missing_; }

    // This program's accessible tree as pyatspi reads it (tests/accessibility/atspi_tree.py):
    // each node's "role", "name", "description", "states", "rect", "labelledBy" and
    // "children". The event loop runs meanwhile, so that the program answers.
    QJsonObject tree();

    // The focus events this program raises while `act` runs and for half a second after,
    // as pyatspi hears them (tests/accessibility/atspi_focus.py): "ROLE\tNAME" each.
    QStringList focusEvents(const std::function<void()>& act);

  private:
    AccessibilityBus();
    struct Processes;
    std::unique_ptr<Processes> processes_;
    QString missing_;
};

// The nodes of `tree` (itself included) for which `match` is true, in tree order.
std::vector<QJsonObject> findNodes(const QJsonObject& tree,
                                   const std::function<bool(const QJsonObject&)>& match);
// The first node of that role and name, or an empty object.
QJsonObject findNode(const QJsonObject& tree, const QString& role, const QString& name);
// The names of the nodes of a role below `tree`.
QStringList namesOfRole(const QJsonObject& tree, const QString& role);

}  // namespace diary::testing
