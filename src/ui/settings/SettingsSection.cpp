// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/settings/SettingsSection.h"

#include "ui/common/Colors.h"
#include "ui/settings/SecondaryLabel.h"
#include "ui/settings/SettingsFonts.h"

#include <QAbstractButton>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace {

// Lays out one block of the settings form, a header above a card of rows. The methods that add
// rows make each widget a child of the card and append it to the card's layout. When the card
// paints, it walks its children in that order and draws a line above each visible row except the
// first and the help texts, which carry a property for this. Child order and layout order must
// therefore agree, so rows are only ever appended.
constexpr int rowHorizontalPadding = 14;
constexpr int rowVerticalPadding = 8;
// Rows of plain text are as tall as rows with a control, so the card keeps one rhythm.
constexpr int rowMinimumHeight = 42;
constexpr double cardRadius = 10.0;
// Set on rows that explain the row above them: no separator between the two.
constexpr const char* helpTextProperty = "settingsHelpText";

// The rounded, slightly lifted surface the rows sit on; translucent so that
// an aurora background shows through.
class SectionCard : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    // A row shown or hidden moves the separators.
    bool event(QEvent* event) override
    {
        if (event->type() == QEvent::LayoutRequest) {
            update();
        }
        return QWidget::event(event);
    }

    void paintEvent(QPaintEvent*) override
    {
        const bool dark = Colors::colorScheme(*this) == ColorScheme::dark;
        // The last number is alpha out of 255: the white fill is about 6 percent opaque on dark
        // and 72 percent on light.
        const QColor fill = dark ? QColor(255, 255, 255, 16) : QColor(255, 255, 255, 184);
        const QColor line = dark ? QColor(255, 255, 255, 22) : QColor(0, 0, 0, 22);

        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // A pen 1 pixel wide is centred on its path, so the half-pixel inset keeps the whole
        // outline inside the widget: at width 100 the path runs from 0.5 to 99.5 and the stroke
        // covers 0 to 100.
        const QRectF bounds = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        painter.setPen(QPen(line, 1.0));
        painter.setBrush(fill);
        painter.drawRoundedRect(bounds, cardRadius, cardRadius);

        // With antialiasing, a line at a whole coordinate would blur over two pixel rows.
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.setPen(QPen(line, 1.0));
        const QWidget* previous = nullptr;
        for (QObject* child : children()) {
            auto* row = qobject_cast<QWidget*>(child);
            // The card's layout is a child too, and the cast drops it. isHidden() tests the row's
            // own state, so a row does not count as hidden merely because the window is not shown
            // yet.
            if (row == nullptr || row->isHidden()) {
                continue;
            }
            if (previous != nullptr && !row->property(helpTextProperty).toBool()) {
                const int y = row->geometry().top();
                painter.drawLine(rowHorizontalPadding, y, width() - rowHorizontalPadding, y);
            }
            // Help texts count as well, so the row after one gets its line: row, help, row gives a
            // single line, above the second row.
            previous = row;
        }
    }
};

} // namespace

SettingsSection::SettingsSection(const QString& title, const QString& subtitle, QWidget* parent)
    : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    layout->addWidget(sectionHeader(title, subtitle, this));

    m_card = new SectionCard(this);
    m_rows = new QVBoxLayout(m_card);
    m_rows->setContentsMargins(0, 2, 0, 2);
    m_rows->setSpacing(0);
    layout->addWidget(m_card);
}

// The title is shown as passed in; nothing here changes its case, so callers supply the capitals.
QWidget* SettingsSection::sectionHeader(const QString& title, const QString& subtitle,
                                        QWidget* parent)
{
    auto* header = new QWidget(parent);
    auto* layout = new QVBoxLayout(header);
    layout->setContentsMargins(2, 2, 0, 2);
    layout->setSpacing(6);

    auto* titleLabel = new QLabel(title, header);
    QFont titleFont = SettingsFonts::font(18, QFont::Bold);
    titleFont.setLetterSpacing(QFont::AbsoluteSpacing, 1.0);
    titleLabel->setFont(titleFont);
    layout->addWidget(titleLabel);

    auto* subtitleLabel = new SecondaryLabel(subtitle, header);
    subtitleLabel->setFont(SettingsFonts::font(13, QFont::Medium));
    layout->addWidget(subtitleLabel);
    return header;
}

// The control must not be null. It becomes a child of the new row and is deleted with it.
QWidget* SettingsSection::addRow(const QString& label, QWidget* control)
{
    auto* row = new QWidget(m_card);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(rowHorizontalPadding, rowVerticalPadding, rowHorizontalPadding,
                               rowVerticalPadding);
    layout->setSpacing(12);
    row->setMinimumHeight(rowMinimumHeight);
    auto* labelWidget = new QLabel(label, row);
    labelWidget->setBuddy(control);
    layout->addWidget(labelWidget, 0, Qt::AlignVCenter);
    layout->addStretch(1);
    control->setParent(row);
    // A control is known by its row's label; a button keeps its own word
    // ("Delete") as its name and takes the label as its description.
    auto* button = qobject_cast<QAbstractButton*>(control);
    if (button != nullptr && !button->text().isEmpty()) {
        control->setAccessibleDescription(label);
    } else if (control->accessibleName().isEmpty()) {
        // A name the caller set before addRow() is kept.
        control->setAccessibleName(label);
    }
    layout->addWidget(control, 0, Qt::AlignVCenter);
    m_rows->addWidget(row);
    return row;
}

QLabel* SettingsSection::addHelpText(const QString& text)
{
    auto* help = new SecondaryLabel(text, m_card);
    help->setFont(SettingsFonts::caption());
    help->setWordWrap(true);
    // No margin on top, since the row above already ends with its own padding.
    help->setContentsMargins(rowHorizontalPadding, 0, rowHorizontalPadding, rowVerticalPadding + 2);
    help->setProperty(helpTextProperty, true);
    m_rows->addWidget(help);
    return help;
}

// The widget gets no label, padding or minimum height here, so it must bring its own. The card
// still draws a separator above it, as above an ordinary row.
void SettingsSection::addCustomRow(QWidget* row)
{
    row->setParent(m_card);
    m_rows->addWidget(row);
}
