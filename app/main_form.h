#pragma once

#include <QMainWindow>

namespace rw {

class MainForm : public QMainWindow {
    Q_OBJECT

public:
    explicit MainForm(QWidget* parent = nullptr);
};

} // namespace rw
