#pragma once

#include <QFont>
#include <QSize>
#include <QString>
#include <initializer_list>

#include "widgets/qt_dialog_place.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QWidget;

// Controls of the entry dialogs, placed and sized in twips (15 twips = 1 pixel).
namespace diary {

QFont dialogFont();  // the dialogs' own font, 9 point
QFont cancelFont();  // "キャンセル": "ＭＳ Ｐゴシック" 6 point
QSize twipsSize(int width, int height);

// A right-aligned single-line field.
QLineEdit* timeField(QWidget* parent, const char* name, int x, int y, int w, int h);
// A label sized to its text.
QLabel* label(QWidget* parent, const QString& name, const char* caption, int x, int y);
// An option button of the colour group, only as wide as its circle.
QRadioButton* optionButton(QWidget* parent, int index, int x, int y, int w, int h);
QPlainTextEdit* textBox(QWidget* parent, const char* name, int x, int y, int w, int h);
QPushButton* button(QWidget* parent, const char* name, const char* caption, const char* toolTip,
                    int x, int y, int w, int h);

// Tab order of the controls, in the order given.
void setTabOrderOf(std::initializer_list<QWidget*> widgets);

}  // namespace diary
