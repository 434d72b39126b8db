#pragma once

#include "render/document/htext.h"
#include "tests/support/desktop.h"
#include "tests/support/strings.h"

#include <initializer_list>
#include <string>

/// Renders pages with `showmetas` off, and empties the cache in the end.
class DocumentTest : public DesktopTest {
protected:
    struct Case {
        std::string html;
        std::string records;
    };

    DocumentTest();
    ~DocumentTest() override;

    /// The document comes back as a view leaves it: no longer new.
    static HText* render(std::string_view html, std::string_view address = "http://h/d/page");

    /// The page's records, without the two styles that every page begins with.
    static std::string recordsOf(std::string_view html);
    static void expectRecords(std::initializer_list<Case> cases);
};

/// The record file in readable form. Text stands as it is, with '~' for the hard space; a record is its
/// letter and its payload between '<' and '>', an anchor being its tag and where it leads, without
/// "http://h/d/".
std::string describe(const HText* text);

/// Gives back that many blocks of the reserve, and keeps them from coming back while it lives.
class Shortage {
public:
    explicit Shortage(int blocks);
    ~Shortage();
};
