#pragma once

#include <functional>

#include <QList>
#include <QStringList>

#include "app/dialogs.h"

namespace rw::test {

// Answers the window's dialogs from a script and records every one shown, in
// order, as "kind: text". A dialog the script has no answer for is cancelled
// (or answered No) and recorded all the same, so a test sees it.
class ScriptedDialogs : public Dialogs {
public:
    QStringList openAnswers;  // paths; "" cancels
    QStringList saveAnswers;  // paths; "" cancels
    QList<bool> yesNoAnswers; // true is Yes
    QList<PreviewImportOptions> importAnswers;
    // A ride type as the list names it, and the station's length.
    QList<QPair<QString, int>> newDesignAnswers;
    QStringList shown;
    // Runs while the flat-ground notice (or any information box) is open.
    std::function<void()> duringInformation;
    // Runs while any dialog is open, before it is answered.
    std::function<void()> duringAny;

    QString lastOpenFolder; // where the last open dialog started

    QString openFileName(QWidget*, const QString& folder, const QString& filter) override
    {
        shownNow();
        lastOpenFolder = folder;
        shown << QStringLiteral("open: ") + filter;
        return openAnswers.isEmpty() ? QString() : openAnswers.takeFirst();
    }
    QString saveFileName(QWidget*, const QString& presetPath, const QString&) override
    {
        shownNow();
        shown << QStringLiteral("save: ") + presetPath;
        return saveAnswers.isEmpty() ? QString() : saveAnswers.takeFirst();
    }
    bool askYesNo(QWidget*, const QString& question) override
    {
        shownNow();
        shown << QStringLiteral("question: ") + question;
        return !yesNoAnswers.isEmpty() && yesNoAnswers.takeFirst();
    }
    void information(QWidget*, const QString& text) override
    {
        shownNow();
        shown << QStringLiteral("information: ") + text;
        if (duringInformation)
            duringInformation();
    }
    void message(QWidget*, const QString& text) override
    {
        shownNow();
        shown << QStringLiteral("message: ") + text;
    }
    void error(QWidget*, const QString& text) override
    {
        shownNow();
        shown << QStringLiteral("error: ") + text;
    }
    std::optional<PreviewImportOptions> previewImportOptions(QWidget*, const PreviewImportOptions& preset) override
    {
        shownNow();
        shown << QStringLiteral("import: ") + describe(preset);
        if (importAnswers.isEmpty())
            return std::nullopt;
        return importAnswers.takeFirst();
    }
    static QString describe(const PreviewImportOptions& options)
    {
        return QString::fromLatin1(options.fitting == PreviewFitting::Fill ? "fill" : "fit")
             + QString::fromLatin1(options.dither ? ", dither" : "");
    }
    std::optional<NewDesignChoice> newDesignChoice(QWidget*, const QStringList& rideTypes,
                                                   const NewDesignChoice& preset) override
    {
        shownNow();
        shown << QStringLiteral("new design: %1, %2").arg(rideTypes.value(preset.rideType)).arg(preset.stationLength);
        if (newDesignAnswers.isEmpty())
            return std::nullopt;
        const auto [rideType, length] = newDesignAnswers.takeFirst();
        if (!rideTypes.contains(rideType))
            return std::nullopt;
        return NewDesignChoice{int(rideTypes.indexOf(rideType)), length};
    }
    void showModal(QDialog*) override
    {
        shownNow();
        shown << QStringLiteral("modal");
    }

    void shownNow()
    {
        if (duringAny)
            duringAny();
    }

    // What was shown since the last call, and forget it.
    QStringList take()
    {
        QStringList out = shown;
        shown.clear();
        return out;
    }
};

} // namespace rw::test
