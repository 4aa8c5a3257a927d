#pragma once

#include <QString>
#include <cstddef>

class QLineEdit;
class QPlainTextEdit;

namespace diary {

class MessageBoxes;

// The bytes a text takes in a record's text field: code page 932, each line break counted
// as the CR LF it is stored as.
std::size_t fieldBytesOf(const QString& text);

// Keeps a multi-line text box within a record's text field of `bytes` bytes, so that
// nothing the user sees in it is cut when it is stored. Whatever is typed, converted or
// pasted past the end of the field is not taken: a single character is refused with a
// beep, and when more than one character of one insertion is left out (a paste, a
// converted word) a box says how many.
void limitToFieldBytes(QPlainTextEdit& box, std::size_t bytes, MessageBoxes& boxes);
// The same for a single-line box.
void limitToFieldBytes(QLineEdit& box, std::size_t bytes, MessageBoxes& boxes);

}  // namespace diary
