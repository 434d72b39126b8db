/// The pages of the news reader. Each is written from the text that follows the reply to its command; when
/// the session breaks, the page says so behind what came.
#pragma once

#include "WWW/stream.h"
#include "net/news_session.h"

#include <cstdint>

/// The articles of a group that an address asks for; a bound of 0 is none.
struct WantedArticles {
    std::string_view group;
    uint64_t first = 0;
    uint64_t last = 0;
};

void writeArticle(HTStructured& page, NewsSession& session);
void writeGroupList(HTStructured& page, NewsSession& session);
/// Asks the server for the head of each article that it lists.
void writeGroupIndex(HTStructured& page, NewsSession& session, const WantedArticles& wanted);

/// Copies the text without formatting it, and ends its lines as told.
void copyNewsText(HTStream& stream, NewsSession& session, std::string_view endOfLine);

// What the pages share.

/// A link to the group or article that `ref` begins with.
void HTNews_writeRef(HTStructured& page, std::string_view text, std::string_view ref);
void HTNews_abort(HTStructured& page);
