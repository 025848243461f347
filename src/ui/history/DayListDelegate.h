// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStyledItemDelegate>

class AppSettings;

// A sidebar row: the day label over its item count, on a rounded selection
// tinted with the accent colour.
class DayListDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    explicit DayListDelegate(AppSettings& settings, QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    AppSettings& m_settings;
};
