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
    long long changeCount() const override { return m_changeCount; }
    std::optional<QString> text() const override { return std::nullopt; }
    void clearAndWriteText(const QString&) override {}
    std::optional<ClipboardImage> image() const override { return m_image; }
    bool setChangeListener(std::function<void()>) override { return false; }

    // Another application copies `image`; the next poll reads it.
    void copyImage(const ClipboardImage& image)
    {
        m_image = image;
        ++m_changeCount;
    }

private:
    long long m_changeCount = 0;
    std::optional<ClipboardImage> m_image;
};

class SteppingClock final : public Clock
{
public:
    double now() const override { return m_now; }
    void advance(double seconds) { m_now += seconds; }

private:
    double m_now = SystemClock::instance().now();
};
