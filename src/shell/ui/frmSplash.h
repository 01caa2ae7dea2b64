#pragma once

#include <QTimer>
#include <QWidget>

// The splash window: closes itself 2.5 seconds after it is shown, or earlier on a click.
class frmSplash final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(frmSplash)

public:
    static constexpr int kShowMs = 2500;
    explicit frmSplash(QWidget *parent = nullptr, int showMs = kShowMs);

protected:
    void showEvent(QShowEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    QTimer m_timer;
};
