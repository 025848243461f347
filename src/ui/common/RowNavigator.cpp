// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/common/RowNavigator.h"

#include <algorithm>
#include <optional>

// Turns key combinations into moves of one row index that stays inside the list. The row count and
// page size set beforehand decide how far a key goes, and the sum of index and step is clamped
// afterwards. A count of zero or less leaves no current row.
void RowNavigator::reset(int rowCount)
{
    m_rowCount = std::max(rowCount, 0);
    m_current = m_rowCount > 0 ? 0 : noRow;
}

void RowNavigator::setPageSize(int rows)
{
    m_pageSize = std::max(rows, 1);
}

void RowNavigator::setCurrentRow(int row)
{
    if (row >= 0 && row < m_rowCount) {
        m_current = row;
    }
}

bool RowNavigator::handleKey(QKeyCombination keys)
{
    // The keypad's arrows and page keys move as the others do.
    const Qt::KeyboardModifiers modifiers = keys.keyboardModifiers() & ~Qt::KeypadModifier;
    const bool plain = modifiers == Qt::NoModifier;
    const bool control = modifiers == Qt::ControlModifier;
    std::optional<int> step;
    switch (keys.key()) {
    case Qt::Key_Up:
        step = plain ? std::optional(-1) : std::nullopt;
        break;
    case Qt::Key_Down:
        step = plain ? std::optional(1) : std::nullopt;
        break;
    case Qt::Key_PageUp:
        step = plain ? std::optional(-m_pageSize) : std::nullopt;
        break;
    case Qt::Key_PageDown:
        step = plain ? std::optional(m_pageSize) : std::nullopt;
        break;
    case Qt::Key_Home:
        step = control ? std::optional(-m_rowCount) : std::nullopt;
        break;
    case Qt::Key_End:
        step = control ? std::optional(m_rowCount) : std::nullopt;
        break;
    default:
        break;
    }
    if (!step) {
        return false;
    }
    if (m_rowCount > 0) {
        // Ctrl+Home and Ctrl+End step by the whole row count and rely on this clamp: with 5 rows
        // and row 2 current, Ctrl+End gives 2 + 5 = 7, held to 4.
        m_current = std::clamp(m_current + *step, 0, m_rowCount - 1);
    }
    return true;
}
