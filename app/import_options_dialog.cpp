/*
 * Lays out two radio buttons and a check box over OK and Cancel, starting from the caller's
 * preset. The dialog stores no result of its own: options() reads the widgets, so it can be called
 * after the dialog has closed, for as long as it exists.
 */
#include "app/import_options_dialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QRadioButton>
#include <QVBoxLayout>

namespace rw {

ImportOptionsDialog::ImportOptionsDialog(const PreviewImportOptions& preset, QWidget* parent)
    : QDialog(parent),
      fit_(new QRadioButton(QStringLiteral("&Fit: show the whole picture, with black bands"), this)),
      fill_(new QRadioButton(QStringLiteral("F&ill: fill the whole preview, cropping the picture's edges"), this)),
      dither_(new QCheckBox(QStringLiteral("&Dither: mix neighbouring colours for shades the palette lacks"), this))
{
    setObjectName(QStringLiteral("ImportOptionsDialog"));
    setWindowTitle(QStringLiteral("Import Preview Picture"));
    fit_->setObjectName(QStringLiteral("FitButton"));
    fill_->setObjectName(QStringLiteral("FillButton"));
    dither_->setObjectName(QStringLiteral("DitherBox"));
    (preset.fitting == PreviewFitting::Fill ? fill_ : fit_)->setChecked(true);
    dither_->setChecked(preset.dither);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(fit_);
    layout->addWidget(fill_);
    layout->addSpacing(6);
    layout->addWidget(dither_);
    layout->addWidget(buttons);
    // Comes last because the size hint depends on the widgets in the layout.
    setFixedSize(sizeHint());
}

PreviewImportOptions ImportOptionsDialog::options() const
{
    // The radio buttons share a parent and so exclude each other, and the constructor checks one
    // of them; looking at fill_ alone is therefore enough.
    return {fill_->isChecked() ? PreviewFitting::Fill : PreviewFitting::Fit, dither_->isChecked()};
}

} // namespace rw
