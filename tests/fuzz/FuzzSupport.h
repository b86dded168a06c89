#pragma once

// Shared by the fuzz harnesses: input decoding and the property check.
#include <QByteArray>
#include <QString>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

// Stops the run with a message when a property does not hold: libFuzzer
// keeps the input that did it.
#define FUZZ_CHECK(condition)                                                                      \
    do {                                                                                           \
        if (!(condition)) {                                                                        \
            std::fprintf(stderr, "property failed: %s (%s:%d)\n", #condition, __FILE__, __LINE__); \
            std::abort();                                                                          \
        }                                                                                          \
    } while (0)

inline QByteArray fuzzBytes(const uint8_t *data, size_t size) {
    return QByteArray(reinterpret_cast<const char *>(data), qsizetype(size));
}

// Text as the program meets it: 8-bit list or page bytes (Latin-1) when the
// first byte is even, UTF-16 (any character, lone surrogates too) when odd.
inline QString fuzzText(const uint8_t *data, size_t size) {
    if (size == 0)
        return QString();
    if (data[0] % 2 == 0)
        return QString::fromLatin1(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    return QString(reinterpret_cast<const QChar *>(data + 1), qsizetype((size - 1) / 2));
}
