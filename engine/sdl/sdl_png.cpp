#include "engine/sdl/late_libraries.hpp"
#include "engine/sdl/sdl_renderer.hpp"
#include <SDL.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace df {

namespace {

// A write-only SDL stream into memory: SDL_image's own file stream does not report a failed
// flush at close, so a picture "written" to a full disk (or /dev/full) came back as saved.
std::vector<unsigned char>& bytesOf(SDL_RWops* rw) {
    return *static_cast<std::vector<unsigned char>*>(rw->hidden.unknown.data1);
}

size_t SDLCALL memoryWrite(SDL_RWops* rw, const void* data, size_t size, size_t count) {
    const auto* p = static_cast<const unsigned char*>(data);
    bytesOf(rw).insert(bytesOf(rw).end(), p, p + size * count);
    return count;
}

Sint64 SDLCALL memorySize(SDL_RWops* rw) {
    return Sint64(bytesOf(rw).size());
}

Sint64 SDLCALL memorySeek(SDL_RWops* rw, Sint64 offset, int whence) {
    // Only "where am I" is answered: the end, as nothing but appending is done.
    const Sint64 end = Sint64(bytesOf(rw).size());
    if ((whence == RW_SEEK_CUR || whence == RW_SEEK_END) && offset == 0)
        return end;
    if (whence == RW_SEEK_SET && offset == end)
        return end;
    return SDL_SetError("seek in a picture being written");
}

size_t SDLCALL memoryRead(SDL_RWops*, void*, size_t, size_t) {
    return 0;
}

int SDLCALL memoryClose(SDL_RWops* rw) {
    SDL_FreeRW(rw);
    return 0;
}

} // namespace

bool saveSurfacePng(SDL_Surface* surface, const std::string& path) {
    std::string why;
    const ImageCalls* img = images(&why);
    if (!img)
        SDL_SetError("%s", why.c_str()); // what the caller reports
    if (!surface || !img)
        return false;
    std::vector<unsigned char> png;
    SDL_RWops* rw = SDL_AllocRW();
    if (!rw)
        return false;
    rw->size = memorySize;
    rw->seek = memorySeek;
    rw->read = memoryRead;
    rw->write = memoryWrite;
    rw->close = memoryClose;
    rw->hidden.unknown.data1 = &png;
    const bool encoded = img->SavePNG_RW(surface, rw, 1) == 0;
    if (!encoded)
        return false;
#ifdef _WIN32
    // Windows' open() writes text (every "\n" a "\r\n") unless told otherwise, and has no
    // close-on-exec to ask for.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_BINARY, 0644);
#else
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
#endif
    if (fd < 0)
        return SDL_SetError("%s", std::strerror(errno)) == 0;
    std::size_t done = 0;
    while (done < png.size()) {
        const ssize_t n = ::write(fd, png.data() + done, png.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += std::size_t(n);
    }
    const int writeErrno = errno;
    const bool closed = ::close(fd) == 0;
    if (done < png.size() || !closed) {
        SDL_SetError("%s", std::strerror(done < png.size() ? writeErrno : errno));
        return false;
    }
    return true;
}

} // namespace df
