// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>

#include <memory>
#include <optional>
#include <utility>

// A change stream: calls `handler` with the current value at once, then with
// every value the signal emits, for as long as `context` lives.
template <typename Sender, typename Value, typename Handler>
QMetaObject::Connection subscribe(Sender* sender, Value (Sender::*getter)() const,
                                  void (Sender::*signal)(Value), QObject* context,
                                  Handler handler)
{
    handler((sender->*getter)());
    return QObject::connect(sender, signal, context, std::move(handler));
}

// As subscribe(), but a value equal to the one delivered before is dropped.
template <typename Sender, typename Value, typename Handler>
QMetaObject::Connection subscribeDistinct(Sender* sender, Value (Sender::*getter)() const,
                                          void (Sender::*signal)(Value), QObject* context,
                                          Handler handler)
{
    auto last = std::make_shared<std::optional<Value>>();
    auto distinct = [last, handler = std::move(handler)](Value value) mutable {
        if (*last && **last == value) {
            return;
        }
        *last = value;
        handler(value);
    };
    return subscribe(sender, getter, signal, context, std::move(distinct));
}
