#pragma once

#include <QDialog>

class QPlainTextEdit;

namespace rw {

class AboutBox : public QDialog {
    Q_OBJECT

public:
    explicit AboutBox(QWidget* parent = nullptr);

    // The paragraph about the program, as the box shows it.
    static QString aboutText();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QPlainTextEdit* memo1_;
};

} // namespace rw
