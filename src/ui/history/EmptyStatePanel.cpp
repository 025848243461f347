// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/history/EmptyStatePanel.h"

#include "ui/common/Colors.h"
#include "ui/common/Icons.h"
#include "ui/settings/SecondaryLabel.h"
#include "ui/settings/SettingsFonts.h"

#include <QEvent>
#include <QLabel>
#include <QVBoxLayout>

namespace {

// Stacks a symbol, a title and a description in a centred column. The texts can be replaced later
// through setTexts(), while the symbol's name is fixed at construction. The symbol is a pixmap
// rendered in a colour taken from the current colour scheme, so updateSymbol() runs once at
// construction and again whenever the palette changes.
constexpr int symbolSize = 44;
constexpr int panelPadding = 16;
constexpr int titlePixelSize = 17;
constexpr int descriptionPixelSize = 13;

} // namespace

EmptyStatePanel::EmptyStatePanel(const QString& symbol, const QString& title,
                                 const QString& description, QWidget* parent)
    : QWidget(parent), m_symbol(symbol)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(panelPadding, panelPadding, panelPadding, panelPadding);
    layout->setSpacing(8);
    // This stretch and the equal one at the end share the spare height, which keeps the column in
    // the vertical middle.
    layout->addStretch(1);

    m_symbolLabel = new QLabel(this);
    m_symbolLabel->setAlignment(Qt::AlignCenter);
    layout->addWidget(m_symbolLabel);
    layout->addSpacing(4);

    m_title = new QLabel(title, this);
    m_title->setObjectName(QStringLiteral("emptyStateTitle"));
    m_title->setFont(SettingsFonts::font(titlePixelSize, QFont::Bold));
    m_title->setAlignment(Qt::AlignCenter);
    m_title->setWordWrap(true);
    layout->addWidget(m_title);

    m_description = new SecondaryLabel(description, this);
    m_description->setObjectName(QStringLiteral("emptyStateDescription"));
    m_description->setFont(SettingsFonts::font(descriptionPixelSize));
    m_description->setAlignment(Qt::AlignCenter);
    m_description->setWordWrap(true);
    layout->addWidget(m_description);
    layout->addStretch(1);

    // Comes after m_symbolLabel is created, since the pixmap is set on it.
    updateSymbol();
}

void EmptyStatePanel::setTexts(const QString& title, const QString& description)
{
    m_title->setText(title);
    m_description->setText(description);
}

QString EmptyStatePanel::title() const
{
    return m_title->text();
}

QString EmptyStatePanel::description() const
{
    return m_description->text();
}

void EmptyStatePanel::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // A rendered pixmap keeps its colour, so a switch between light and dark would leave the old
    // one until it is rendered again.
    if (event->type() == QEvent::PaletteChange) {
        updateSymbol();
    }
}

void EmptyStatePanel::updateSymbol()
{
    // The pixel ratio is read at each call, so the pixmap is rendered for the ratio in force at
    // that moment.
    m_symbolLabel->setPixmap(Icons::pixmap(m_symbol,
                                           Colors::secondaryLabel(Colors::colorScheme(*this)),
                                           symbolSize, devicePixelRatioF()));
}
