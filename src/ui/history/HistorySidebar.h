// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/common/ThemedBackgroundWidget.h"

#include <QDateTime>
#include <optional>

class AppSettings;
class DayListModel;
class EmptyStatePanel;
class QAbstractButton;
class QLineEdit;
class QListView;
class QStackedWidget;

// The sidebar of the history window: the title row with the settings button,
// the search field, and the days that hold items (or an empty state), over
// the themed sidebar background.
class HistorySidebar : public ThemedBackgroundWidget
{
    Q_OBJECT

public:
    static constexpr int minimumWidth = 260;

    HistorySidebar(DayListModel& days, AppSettings& settings, QWidget* parent = nullptr);

    QLineEdit* searchField() const { return m_search; }
    QListView* dayList() const { return m_dayList; }

    // Shows what the controller decided, without announcing it back: the
    // search text, the list or its empty state, and the chosen day.
    void reflect(const QString& searchText, const std::optional<QDateTime>& selectedDay);
    void focusSearch();

Q_SIGNALS:
    void settingsRequested();
    void searchTextChanged(const QString& text);
    void searchFocusChanged(bool hasFocus);
    void dayChosen(const QDateTime& day);

protected:
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* makeTitleRow();
    void makeDayList();
    void updateSymbols();

    DayListModel& m_days;
    AppSettings& m_settings;
    bool m_isShowing = false;
    QAbstractButton* m_settingsButton = nullptr;
    QLineEdit* m_search = nullptr;
    QStackedWidget* m_content = nullptr;
    QListView* m_dayList = nullptr;
    EmptyStatePanel* m_noHistory = nullptr;
};
