// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/Clock.h"
#include "core/Pasteboard.h"
#include "settings/LoginItemService.h"

#include <functional>
#include <optional>

// What a store needs around it in a benchmark: no login item, a clipboard on
// which nothing happens, and a clock the benchmark moves forward.

class NoLoginItem final : public LoginItemService
{
public:
    QString registerLoginItem() override { return {}; }
    QString unregisterLoginItem() override { return {}; }
};

class QuietPasteboard final : public Pasteboard
{
public:
    long long changeCount() const override { return 0; }
    std::optional<QString> text() const override { return std::nullopt; }
    void clearAndWriteText(const QString&) override {}
    bool setChangeListener(std::function<void()>) override { return false; }
};

class SteppingClock final : public Clock
{
public:
    double now() const override { return m_now; }
    void advance(double seconds) { m_now += seconds; }

private:
    double m_now = SystemClock::instance().now();
};
