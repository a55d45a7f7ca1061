#pragma once

// A menu item of a window beside the main one (the track editor, the track
// view): its keys work wherever that window's focus is, and only in it.

#include <QAction>
#include <QKeySequence>
#include <QList>
#include <QMenu>
#include <QString>

namespace rw {

template <typename Window, typename Slot>
QAction* addWindowAction(Window* window, QMenu* menu, const char* name, const QString& caption,
                         const QList<QKeySequence>& keys, Slot slot)
{
    QAction* a = menu->addAction(caption);
    a->setObjectName(QLatin1String(name));
    a->setShortcuts(keys);
    a->setShortcutContext(Qt::WindowShortcut);
    QObject::connect(a, &QAction::triggered, window, slot);
    return a;
}

} // namespace rw
