// libFuzzer target for the card picture file reader: any input must be refused
// or read completely, never crash, hang or allocate what the input claims.
#include <QGuiApplication>
#include <cstdint>

#include "cards/CardPictureFile.h"
#include "cards/CardPictures.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(*argc, *argv);  // fonts and images need it
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes =
        QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    qsizetype offset = 0;
    while (ReadComponentRecord(bytes, offset, nullptr)) {
    }
    for (int width : {800, 1024}) {
        const std::optional<CardPictureSet> set = ReadCardPictureSet(bytes, width);
        if (set && (set->ListCard.size() != 53 || set->BousList.size() != 5)) __builtin_trap();
    }
    return 0;
}
