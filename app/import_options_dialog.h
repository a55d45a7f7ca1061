#pragma once

#include <QDialog>

#include "preview/preview_import.h"

class QCheckBox;
class QRadioButton;

namespace rw {

// How a picture is made the preview: fitted whole between black bands or
// filling it, and whether shades the palette lacks are dithered. The same
// choices the tool's --fit, --fill and --dither make.
class ImportOptionsDialog : public QDialog {
    Q_OBJECT

public:
    ImportOptionsDialog(const PreviewImportOptions& preset, QWidget* parent = nullptr);

    PreviewImportOptions options() const;

private:
    QRadioButton* fit_;
    QRadioButton* fill_;
    QCheckBox* dither_;
};

} // namespace rw
