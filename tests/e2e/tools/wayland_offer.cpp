// SPDX-License-Identifier: GPL-3.0-or-later
// Owns the Wayland clipboard like another application would, through the
// compositor's data-control protocol, with any set of formats (wl-copy offers
// only one):
//
//     wayland_offer [--silent] FORMAT VALUE [FORMAT VALUE ...]
//
// With --silent it never answers a request for its data: it keeps the pipe
// open and writes nothing, as a hung application would. Prints "ready" once
// the clipboard is its own and exits when another client takes it over.
#include "platform/WaylandConnection.h"
#include "platform/WaylandDataControl.h"

#include <QByteArray>
#include <QHash>
#include <cstdio>
#include <cstring>
#include <unistd.h>
#include <vector>
#include <wayland-client.h>

namespace {

class Offer final : public DataControlDevice::Listener
{
public:
    Offer(QHash<QByteArray, QByteArray> formats, bool silent)
        : m_formats(std::move(formats)), m_silent(silent)
    {
    }

    bool cancelled = false;
    DataControlDevice* device = nullptr;

private:
    void offerIntroduced(DataControlDevice::Offer) override {}
    void offerMimeType(DataControlDevice::Offer, const QByteArray&) override {}
    void selectionChanged(DataControlDevice::Offer offer) override { drop(offer); }
    void primarySelectionChanged(DataControlDevice::Offer offer) override { drop(offer); }
    void deviceFinished() override { cancelled = true; }
    void sourceSendRequested(DataControlDevice::Source, const QByteArray& mimeType, int fd) override
    {
        if (m_silent) {
            m_heldPipes.push_back(fd);
            return;
        }
        const QByteArray value = m_formats.value(mimeType);
        [[maybe_unused]] const ssize_t written = ::write(fd, value.constData(), value.size());
        ::close(fd);
    }
    void sourceCancelled(DataControlDevice::Source) override { cancelled = true; }

    void drop(DataControlDevice::Offer offer)
    {
        if (offer != nullptr && device != nullptr) {
            device->destroyOffer(offer);
        }
    }

    QHash<QByteArray, QByteArray> m_formats;
    bool m_silent;
    std::vector<int> m_heldPipes;
};

} // namespace

int main(int argc, char* argv[])
{
    bool silent = false;
    QHash<QByteArray, QByteArray> formats;
    QList<QByteArray> types;
    int first = 1;
    if (argc > 1 && std::strcmp(argv[1], "--silent") == 0) {
        silent = true;
        first = 2;
    }
    // A MIME type may hold "=" (text/plain;charset=utf-8), so pairs are two arguments.
    if (argc - first < 2 || (argc - first) % 2 != 0) {
        std::fputs("usage: wayland_offer [--silent] FORMAT VALUE [FORMAT VALUE ...]\n", stderr);
        return 2;
    }
    for (int i = first; i < argc; i += 2) {
        types.append(QByteArray(argv[i]));
        formats.insert(QByteArray(argv[i]), QByteArray(argv[i + 1]));
    }

    auto opened = WaylandConnection::open();
    if (auto* failure = std::get_if<QString>(&opened)) {
        std::fprintf(stderr, "%s\n", qPrintable(*failure));
        return 1;
    }
    const auto& connection = std::get<std::unique_ptr<WaylandConnection>>(opened);
    Offer offer(formats, silent);
    const std::unique_ptr<DataControlDevice> device = DataControlDevice::create(
        connection->registry(), connection->dataControl(), connection->seat(), offer);
    offer.device = device.get();
    device->setSelection(device->createSource(types));
    if (wl_display_roundtrip(connection->display()) < 0) {
        return 1;
    }
    std::puts("ready");
    std::fflush(stdout);
    while (!offer.cancelled && wl_display_dispatch(connection->display()) >= 0) {
    }
    return 0;
}
