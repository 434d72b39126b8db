#include "net/transfer.h"

#include "WWW/hooks.h"
#include "base/heap.h"
#include "base/memory.h"
#include "base/settings.h"
#include "net/hooks.h"
#include "net/socket.h"
#include "stack/stack.h"

#include <cstdlib>
#include <new>
#include <utility>

namespace {

constexpr size_t chainedBufferSize = 16384;
constexpr size_t singleBufferSize = 24576;

/// The chain leaves this much of the heap to TLS and the screen, which go on allocating during the copy.
constexpr size_t heapLeftFree = 512 * 1024;

/// The head of a block whose other `net_buffer_size` bytes are the data.
struct NetBuffer {
    NetBuffer* next = nullptr;
    size_t length = 0;

    char* data() { return reinterpret_cast<char*>(this + 1); }
};

size_t net_buffer_size = chainedBufferSize;
NetBuffer* net_buffer_chain = nullptr;

NetBuffer& headBuffer()
{
    if (!net_buffer_chain)
        s_bufalloc();
    return *net_buffer_chain;
}

/// Whether the source may have more.
bool fill(NetBuffer& buffer, const ByteSource& source)
{
    do {
        const int count = source({buffer.data() + buffer.length, net_buffer_size - buffer.length});
        if (count <= 0)
            return false;
        buffer.length += static_cast<size_t>(count);
    } while (net_buffer_size == chainedBufferSize && buffer.length + stack::MSS < net_buffer_size);
    return true;
}

/// The buffers behind the head, which last for one copy.
class Chain {
public:
    Chain() = default;
    Chain(const Chain&) = delete;
    Chain& operator=(const Chain&) = delete;
    ~Chain()
    {
        for (NetBuffer* buffer = std::exchange(head.next, nullptr); buffer;)
            std::free(std::exchange(buffer, buffer->next));
    }

    /// Whether the source may have more.
    bool fillFrom(const ByteSource& source)
    {
        for (NetBuffer* buffer = &head; buffer; buffer = successorOf(*buffer))
            if (!fill(*buffer, source))
                return false;
        return true;
    }

    void emptyInto(HTStream& stream)
    {
        for (NetBuffer* buffer = &head; buffer && buffer->length > 0; buffer = buffer->next)
            stream.write({buffer->data(), std::exchange(buffer->length, 0)});
    }

private:
    NetBuffer* successorOf(NetBuffer& buffer)
    {
        if (buffer.next || buffersAllowed <= 1 || !saving_to_file())
            return buffer.next;
        // Not operator new: these buffers are a luxury, for which no cached document should have to go.
        void* block =
            heapFreeBytes() > heapLeftFree ? std::malloc(sizeof(NetBuffer) + net_buffer_size) : nullptr;
        buffersAllowed = block ? buffersAllowed - 1 : 0;
        if (block)
            buffer.next = new (block) NetBuffer;
        return buffer.next;
    }

    NetBuffer& head = headBuffer();
    int buffersAllowed = dnldbufs;
};

} // namespace

void s_bufalloc()
{
    xfree(net_buffer_chain);
    net_buffer_size = dnldbufs == 0 ? singleBufferSize : chainedBufferSize;
    net_buffer_chain = new (xmalloc(sizeof(NetBuffer) + net_buffer_size)) NetBuffer;
    if (dnldbufs == 0 && net_receive_buffer.empty())
        net_receive_buffer = {static_cast<char*>(xmalloc(net_buffer_size)), net_buffer_size};
}

std::span<char> transferBuffer()
{
    return {headBuffer().data(), net_buffer_size};
}

void copyToStream(const ByteSource& source, HTStream& stream)
{
    Chain chain;
    for (bool more = true; more;) {
        more = chain.fillFrom(source);
        chain.emptyInto(stream);
    }
}

void HTCopyNet(int slot, HTStream& stream)
{
    copyToStream([slot](std::span<char> buffer) { return readConnection(slot, buffer); }, stream);
}
