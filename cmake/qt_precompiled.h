// The Qt and standard headers that most files of the Qt part include, compiled once into a
// precompiled header: reading them was most of such a file's compile time. Used for
// diary_ui (CMakeLists.txt) and for the Windows compiler's syntax check of the Qt part
// (tools/windows-check.sh). Each file still includes what it uses. No include guard: it is
// compiled as a file of its own.

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QString>
#include <QTimer>
#include <QWidget>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>
