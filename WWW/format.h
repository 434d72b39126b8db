/// Representations: which converter turns one into another, and which one a file's name suggests.
#pragma once

#include "WWW/anchor.h"
#include "WWW/atom.h"
#include "WWW/stream.h"

struct HTPresentation;

/// Makes the stream that converts into the sink, which may be null; null when it cannot.
using HTConverter = StreamPtr(const HTPresentation& presentation, HTParentAnchor* anchor, StreamPtr sink);

struct HTPresentation {
    HTFormat rep = nullptr;
    HTFormat rep_out = nullptr;
    HTConverter* converter = nullptr;
    int quality = 0;
};

void HTSetConversion(std::string_view input, std::string_view output, HTConverter* converter, int quality);

/// The stream that converts rep_in to rep_out into the sink; null when there is no way.
StreamPtr HTStreamStack(HTFormat rep_in, HTFormat rep_out, StreamPtr sink, HTParentAnchor* anchor);

/// "Sorry, can't convert from ... to ...", for when there is no way.
std::string HTCantConvertMessage(HTFormat rep_in, HTFormat rep_out);

struct FileType {
    HTFormat rep;
    HTFormat encoding;

    bool isBinary() const { return encoding == HTAtom_for("binary"); }
};

/// "*" stands for every other name, and "*.*" for every other name with a dot.
void HTSetSuffix(std::string_view suffix, std::string_view rep, std::string_view encoding, int quality);
FileType HTFileFormat(std::string_view name);
std::string_view HTFileSuffix(HTFormat rep);
