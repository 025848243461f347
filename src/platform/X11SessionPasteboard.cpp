// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/X11SessionPasteboard.h"

#include "platform/BackgroundPngConversion.h"
#include "platform/ClipboardImageDecoder.h"
#include "platform/X11ClipboardFollower.h"
#include "platform/X11ClipboardOwner.h"

#include <QFuture>
#include <cstdio>

// Joins two halves of clipboard work behind one change count: the follower reads what others copy,
// the owner serves what is written here. The owner is opened first because the follower is opened
// with its client, and without either half there is no pasteboard. Copies reported by the follower
// raise the count and call the change listener, while own writes raise the count, tell the
// follower, and only then hand the content to the owner.
std::unique_ptr<X11SessionPasteboard> X11SessionPasteboard::open()
{
    std::unique_ptr<X11ClipboardOwner> owner = X11ClipboardOwner::open();
    if (!owner) {
        return nullptr;
    }
    std::unique_ptr<X11ClipboardFollower> follower = X11ClipboardFollower::open(owner->client());
    if (!follower) {
        return nullptr;
    }
    return std::unique_ptr<X11SessionPasteboard>(
        new X11SessionPasteboard(std::move(owner), std::move(follower)));
}

X11SessionPasteboard::X11SessionPasteboard(std::unique_ptr<X11ClipboardOwner> owner,
                                           std::unique_ptr<X11ClipboardFollower> follower)
    : m_owner(std::move(owner)), m_follower(std::move(follower))
{
    connect(m_follower.get(), &X11ClipboardFollower::changed, this,
            &X11SessionPasteboard::countChange);
    // The listener is looked up when the signal comes, so it may be set, replaced or left empty
    // after construction.
    connect(m_follower.get(), &X11ClipboardFollower::abandoned, this, [this] {
        if (m_abandonListener) {
            m_abandonListener();
        }
    });
    connect(m_follower.get(), &X11ClipboardFollower::lost, this, [] {
        std::fputs("[Wrenfold] The clipboard reader lost its connection to the X server and "
                   "could not be opened again; copies are not seen any more\n",
                   stdout);
        std::fflush(stdout);
    });
}

// Defined here because the header only forward-declares the owner and the follower, and their
// unique_ptrs need the full types to delete them.
X11SessionPasteboard::~X11SessionPasteboard() = default;

std::optional<QString> X11SessionPasteboard::text() const
{
    return m_follower->text();
}

std::optional<ClipboardImage> X11SessionPasteboard::image() const
{
    return m_follower->image();
}

void X11SessionPasteboard::clearAndWriteText(const QString& text)
{
    countOwnWrite();
    m_owner->own(X11ClipboardOwner::textOffers(text));
}

void X11SessionPasteboard::clearAndWriteImage(const ClipboardImage& image)
{
    countOwnWrite();
    const QByteArray type = image.mimeType.toLatin1();
    // The number identifies this write, so that the owner can tell which content a PNG finished
    // later belongs to.
    const quint64 content = m_owner->own({{type, image.data}});
    if (type == ClipboardImageDecoder::pngMimeType()) {
        return;
    }
    // The PNG joins the types offered when it is ready.
    BackgroundPngConversion::start(image).then(this, [this, content](const QByteArray& bytes) {
        if (!bytes.isEmpty()) {
            m_owner->offerAlso(content, ClipboardImageDecoder::pngMimeType(), bytes);
        }
    });
}

bool X11SessionPasteboard::setChangeListener(std::function<void()> listener)
{
    m_changeListener = std::move(listener);
    return true;
}

bool X11SessionPasteboard::setAbandonListener(std::function<void()> listener)
{
    m_abandonListener = std::move(listener);
    return true;
}

// Leaves the change listener uncalled, unlike countChange(): from a count of 4, an own write gives
// 5 silently, and a copy made elsewhere then gives 6 and a call.
void X11SessionPasteboard::countOwnWrite()
{
    ++m_changeCount;
    m_follower->ownWrite();
}

void X11SessionPasteboard::countChange()
{
    ++m_changeCount;
    if (m_changeListener) {
        m_changeListener();
    }
}
