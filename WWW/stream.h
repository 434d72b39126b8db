/// Streams, through which all document data flow. A stream is an object derived from HTStream that points at
/// a method table. It owns the stream that it feeds, and its `free` or `abort` destroys both.
#pragma once

#include <memory>
#include <string_view>

struct HTStream;

struct HTStreamClass {
    const char* name;
    void (*free)(HTStream*);
    void (*abort)(HTStream*, int error);
    void (*put_character)(HTStream*, char c);
    void (*put_string)(HTStream*, const char* text);
    void (*write)(HTStream*, std::string_view bytes);
};

/// Takes markup too. Elements, attributes and entities are numbered as in WWW/html_dtd.h.
struct HTStructuredClass : HTStreamClass {
    void (*start_element)(HTStream*, int element, const bool* present, const char* const* value);
    void (*end_element)(HTStream*, int element);
    void (*put_entity)(HTStream*, int entity);
};

struct HTStream {
    const HTStreamClass* isa;

    void put(char c) { isa->put_character(this, c); }
    void write(std::string_view bytes) { isa->write(this, bytes); }
};

struct HTStructured : HTStream {
    /// The most attributes that an element has.
    static constexpr int maxAttributes = 20;

    const HTStructuredClass* methods() const { return static_cast<const HTStructuredClass*>(isa); }

    void start(int element, const bool* present, const char* const* value)
    {
        methods()->start_element(this, element, present, value);
    }
    void end(int element) { methods()->end_element(this, element); }
    void putEntity(int entity) { methods()->put_entity(this, entity); }

    /// Starts an element that has no attributes.
    void start(int element)
    {
        static constexpr bool present[maxAttributes] = {};
        static constexpr const char* value[maxAttributes] = {};
        start(element, present, value);
    }
};

struct StreamEnd {
    void operator()(HTStream* stream) const { stream->isa->free(stream); }
};

/// Owners of a stream. Letting go of it is the stream's normal end.
using StreamPtr = std::unique_ptr<HTStream, StreamEnd>;
using StructuredPtr = std::unique_ptr<HTStructured, StreamEnd>;

/// The abnormal end of a stream, if there is one.
inline void abortStream(StreamPtr stream, int error)
{
    if (HTStream* ending = stream.release())
        ending->isa->abort(ending, error);
}

template <auto function>
struct StreamSlot;

template <class Object, class... Arguments, void (*function)(Object*, Arguments...)>
struct StreamSlot<function> {
    static void call(HTStream* stream, Arguments... arguments)
    {
        function(static_cast<Object*>(stream), arguments...);
    }
};

/// Fits a function that takes its own kind of stream into a method table: `slot<SGML_character>`.
template <auto function>
constexpr auto slot = StreamSlot<function>::call;

/// The put_string of a stream that treats a string like any other bytes.
inline void putStringByWrite(HTStream* stream, const char* text)
{
    stream->write(text);
}

/// The write of a stream that works one character at a time.
inline void writeByCharacter(HTStream* stream, std::string_view bytes)
{
    for (char c : bytes)
        stream->put(c);
}
