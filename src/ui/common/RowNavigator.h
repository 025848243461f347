// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QKeyCombination>

// The current row of a list as the keyboard moves it: Up and Down by a row,
// Page Up and Page Down by a page, Ctrl+Home and Ctrl+End to the first and
// the last row. It never wraps; without rows there is no current row (-1).
// Knows nothing of widgets, so every list of ours moves by the same rules.
class RowNavigator
{
public:
    static constexpr int noRow = -1;

    // A new list of `rowCount` rows, whose first row is current.
    void reset(int rowCount);
    // Rows a page move goes; at least one.
    void setPageSize(int rows);

    int rowCount() const { return m_rowCount; }
    int currentRow() const { return m_current; }
    // Makes `row` current when it names a row; otherwise nothing changes.
    void setCurrentRow(int row);

    // Moves for a navigation key. Returns whether `keys` is one, also when
    // the current row stays (at an end), so that the key is not passed on.
    bool handleKey(QKeyCombination keys);

private:
    int m_rowCount = 0;
    int m_current = noRow;
    int m_pageSize = 1;
};
