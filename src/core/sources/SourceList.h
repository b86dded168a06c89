#pragma once

#include <QString>

// A list of names that a source window (the name creator, the list builder)
// has just written, ready to be checked.
struct SourceList {
    QString caption; // the search type that reads it: "Generate names", "Yahoo Search", ...
    QString path;
    qint64 entryCount = 0;
};

// What the list builder searches for: the search type's caption, the search
// text and the number of names wanted.
struct SearchRequest {
    QString caption;
    QString text;
    int targetCount = 0;
};
