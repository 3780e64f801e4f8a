#pragma once

#include "engine/FormatSection.h"

#include <QString>

#include <vector>

namespace tabulon::engine {

// Reads a format code into its sections (at most four); false with the reason in `error` when the
// code is malformed.
bool parseFormatCode(const QString& code, std::vector<NumberFormat::Section>& sections, QString& error);

}  // namespace tabulon::engine
