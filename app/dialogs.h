#pragma once

#include <optional>

#include <QString>

#include "app/new_design_dialog.h"
#include "preview/preview_import.h"

class QDialog;
class QWidget;

namespace rw {

// Every question, notice and file dialog the window shows goes through here,
// so tests can answer them without a screen.
class Dialogs {
public:
    virtual ~Dialogs() = default;

    // The picked path, or an empty string when the user cancelled. The
    // dialog starts in folder (the current folder when it is empty).
    virtual QString openFileName(QWidget* parent, const QString& folder, const QString& filter) = 0;
    // Starts at presetPath and asks before an existing file is replaced.
    virtual QString saveFileName(QWidget* parent, const QString& presetPath, const QString& filter) = 0;
    // A warning box with Yes (the default) and No; anything but Yes is No.
    virtual bool askYesNo(QWidget* parent, const QString& question) = 0;
    // An information box captioned "Information" with one OK button.
    virtual void information(QWidget* parent, const QString& text) = 0;
    // A plain message box captioned with the application title.
    virtual void message(QWidget* parent, const QString& text) = 0;
    // An error box captioned with the application title.
    virtual void error(QWidget* parent, const QString& text) = 0;
    // How a picture is made the preview, starting from preset; nothing when
    // the user cancelled.
    virtual std::optional<PreviewImportOptions> previewImportOptions(QWidget* parent,
                                                                     const PreviewImportOptions& preset) = 0;
    // The ride type (an entry of rideTypes) and station length of a design
    // from nothing, starting from preset; nothing when the user cancelled.
    virtual std::optional<NewDesignChoice> newDesignChoice(QWidget* parent, const QStringList& rideTypes,
                                                           const NewDesignChoice& preset) = 0;
    // Shows a dialog modally and waits until it is closed.
    virtual void showModal(QDialog* dialog) = 0;
};

// The platform's own dialogs and message boxes.
class QtDialogs : public Dialogs {
public:
    QString openFileName(QWidget* parent, const QString& folder, const QString& filter) override;
    QString saveFileName(QWidget* parent, const QString& presetPath, const QString& filter) override;
    bool askYesNo(QWidget* parent, const QString& question) override;
    void information(QWidget* parent, const QString& text) override;
    void message(QWidget* parent, const QString& text) override;
    void error(QWidget* parent, const QString& text) override;
    std::optional<PreviewImportOptions> previewImportOptions(QWidget* parent,
                                                             const PreviewImportOptions& preset) override;
    std::optional<NewDesignChoice> newDesignChoice(QWidget* parent, const QStringList& rideTypes,
                                                   const NewDesignChoice& preset) override;
    void showModal(QDialog* dialog) override;
};

} // namespace rw
