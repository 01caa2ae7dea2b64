#include "frmSplash.h"

#include "data/ui/CenterForm.h"

#include <QLabel>
#include <QVBoxLayout>

frmSplash::frmSplash(QWidget *parent, int showMs) : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint)
{
    setAttribute(Qt::WA_DeleteOnClose);
    auto *layout = new QVBoxLayout(this);
    auto *title =
        new QLabel(QStringLiteral("<h1>Corvane</h1><p>Bid manager for pay-per-click search engines</p>"), this);
    title->setAlignment(Qt::AlignCenter);
    layout->addWidget(title);
    resize(420, 220);
    m_timer.setSingleShot(true);
    m_timer.setInterval(showMs);
    connect(&m_timer, &QTimer::timeout, this, &QWidget::close);
}

void frmSplash::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    CenterForm(this);
    m_timer.start();
}

void frmSplash::mousePressEvent(QMouseEvent *)
{
    close();
}
