#pragma once

#include "core/help/RtfReader.h"

class QTextDocument;

// Replaces the document's content with the rich text read by readRtf().
void fillTextDocument(QTextDocument *document, const RichText &text);
