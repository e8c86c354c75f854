#pragma once

class QDialog;
class QHBoxLayout;
class QLineEdit;
class QPushButton;
class QString;
class QVBoxLayout;
class QWidget;

// The body and OK/Cancel row the phone page's small input dialogs share.
namespace DialogButtonRow {
// A fixed-size dialog button with the theme's object name ("greenButton",
// "normalButton").
QPushButton *makeButton(const QString &text, const QString &objectName, QWidget *parent);
// The content widget's column: the dialog's margins, no spacing.
QVBoxLayout *makeBody(QWidget *content);
// OK and Cancel pushed to the right.
QHBoxLayout *makeRow(QPushButton *ok, QPushButton *cancel);
// A gap, then the row of OK and Cancel.
void addButtons(QVBoxLayout *body, QPushButton *ok, QPushButton *cancel);
// OK accepts, Cancel rejects, Return in edit accepts only while OK is enabled.
void connectButtons(QDialog *dialog, QLineEdit *edit, QPushButton *ok, QPushButton *cancel);
} // namespace DialogButtonRow
