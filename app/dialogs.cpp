/*
 * Answers the window's questions with Qt's modal dialogs. Each call blocks until the user has
 * answered, and the dialogs made here do not outlive their call. File pickers give a path, the
 * yes/no box a bool, and the two option dialogs an optional that is empty on cancel.
 */
#include "app/dialogs.h"

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QMessageBox>

#include "app/import_options_dialog.h"

namespace rw {

QString QtDialogs::openFileName(QWidget* parent, const QString& folder, const QString& filter)
{
    // An empty title leaves the caption to Qt. Hiding the filter details shows "Designs (*.abc)"
    // as "Designs".
    return QFileDialog::getOpenFileName(parent, QString(), folder, filter, nullptr,
                                        QFileDialog::HideNameFilterDetails);
}

QString QtDialogs::saveFileName(QWidget* parent, const QString& presetPath, const QString& filter)
{
    // The dialog's own overwrite confirmation stays on (it is the default).
    return QFileDialog::getSaveFileName(parent, QString(), presetPath, filter, nullptr,
                                        QFileDialog::HideNameFilterDetails);
}

bool QtDialogs::askYesNo(QWidget* parent, const QString& question)
{
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Warning"), question,
                    QMessageBox::Yes | QMessageBox::No, parent);
    box.setDefaultButton(QMessageBox::Yes);
    // Escape and the close button count as No, so dismissing the box does not agree to the
    // question.
    box.setEscapeButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

void QtDialogs::information(QWidget* parent, const QString& text)
{
    QMessageBox box(QMessageBox::Information, QStringLiteral("Information"), text, QMessageBox::Ok, parent);
    box.exec();
}

void QtDialogs::message(QWidget* parent, const QString& text)
{
    QMessageBox box(QMessageBox::NoIcon, QApplication::applicationName(), text, QMessageBox::Ok, parent);
    box.exec();
}

void QtDialogs::error(QWidget* parent, const QString& text)
{
    QMessageBox box(QMessageBox::Critical, QApplication::applicationName(), text, QMessageBox::Ok, parent);
    box.exec();
}

std::optional<PreviewImportOptions> QtDialogs::previewImportOptions(QWidget* parent,
                                                                   const PreviewImportOptions& preset)
{
    ImportOptionsDialog dialog(preset, parent);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    // Read after the dialog has closed but before it is destroyed at the end of the call.
    return dialog.options();
}

std::optional<NewDesignChoice> QtDialogs::newDesignChoice(QWidget* parent, const QStringList& rideTypes,
                                                         const NewDesignChoice& preset)
{
    NewDesignDialog dialog(rideTypes, preset, parent);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.choice();
}

void QtDialogs::showModal(QDialog* dialog)
{
    // The result code is dropped, and the dialog is not deleted here.
    dialog->exec();
}

} // namespace rw
