// libFuzzer target for what a later copy sends to the running one. Any bytes ask for nothing,
// to come forward, or to come forward and open one named file; and any file name, sent as a
// later copy sends it, arrives unchanged.
#include <cstdint>
#include <cstdlib>

#include "window/SingleInstance.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes =
        QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    const SingleInstance::Request request = SingleInstance::ParseMessage(bytes);
    const qsizetype end = bytes.indexOf('\n');
    const bool whole = end >= 0 && end < SingleInstance::kMaxMessage;
    // A file to open always comes with the request to come forward, and only from a whole line
    // that starts as the open message does.
    if (!request.OpenFileName.isEmpty() &&
        (!request.Raise || !whole || !bytes.startsWith(SingleInstance::kOpenPrefix)))
        std::abort();
    if (request.Raise && !whole) std::abort();
    if (whole && bytes.left(end + 1) == SingleInstance::kRaiseMessage &&
        !(request.Raise && request.OpenFileName.isEmpty()))
        std::abort();

    const QString name = QString::fromUtf8(bytes);
    const QByteArray message = SingleInstance::OpenMessage(name);
    if (name.isEmpty() || message.size() > SingleInstance::kMaxMessage) return 0;
    const SingleInstance::Request sent = SingleInstance::ParseMessage(message);
    if (!sent.Raise || sent.OpenFileName != name) std::abort();
    return 0;
}
