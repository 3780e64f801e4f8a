#pragma once

#include "engine/XlsxZip.h"

#include <QByteArray>

class QIODevice;

namespace tabulon::engine {

class Book;

// The book stream: a book saved as an .xlsx workbook and loaded back, or loaded from a workbook
// that another spreadsheet program wrote. Loading fills a fresh book and swaps it in only when
// everything was read, so a stream that fails (EngineError with the reason) leaves the book as
// it was. Loading keeps the cached values of formulas and recalculates nothing; saving writes every
// formula with its value, computing those of a book whose formulas were never computed.
class BookStream {
public:
    static QByteArray save(const Book& book);
    static void save(const Book& book, QIODevice& device);

    static void load(Book& book, QByteArray data, const ZipLimits& limits = {});
    static void load(Book& book, QIODevice& device, const ZipLimits& limits = {});
};

}  // namespace tabulon::engine
