/*
 * Opens the path once, checks type and size on the open descriptor, then copies the content in
 * blocks into a FileRead. The result starts out as Failed, so paths that only record errno can
 * return without setting a status. reason() later builds its message from the stored status, limit
 * and errno.
 */
#include "platform/core/file_read.hpp"
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace eng {

// Uses a larger unit only for exact multiples, so no rounding occurs: 65536 gives "64 KiB", but
// 1536 stays "1536 bytes".
std::string byteSizeText(size_t bytes) {
    if (bytes >= (1u << 20) && bytes % (1u << 20) == 0) return std::to_string(bytes >> 20) + " MiB";
    if (bytes >= (1u << 10) && bytes % (1u << 10) == 0) return std::to_string(bytes >> 10) + " KiB";
    return std::to_string(bytes) + " bytes";
}

std::string FileRead::reason() const {
    switch (status) {
    case Status::Ok:
        return "was read";
    case Status::NotRegular:
        return "is not a regular file";
    case Status::TooLarge:
        return "is larger than " + byteSizeText(limit);
    case Status::Missing:
    case Status::Failed:
        break;
    }
    return "cannot be read (" + std::string(std::strerror(error)) + ")";
}

FileRead readRegularFile(const std::string& path, size_t maxBytes) {
    FileRead r;
    r.limit = maxBytes;
    // Non-blocking, so opening a pipe with no writer returns at once; the type check follows.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        r.error = errno;
        r.status =
            r.error == ENOENT || r.error == ENOTDIR ? FileRead::Status::Missing : FileRead::Status::Failed;
        return r;
    }
    struct stat st {};
    // Asking the descriptor rather than the path ties these checks to the very file that is read
    // below.
    if (::fstat(fd, &st) != 0) {
        // Saved before close(), which may overwrite errno.
        r.error = errno;
        ::close(fd);
        return r;
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        r.status = FileRead::Status::NotRegular;
        return r;
    }
    // A file of exactly maxBytes is accepted.
    if (static_cast<unsigned long long>(st.st_size) > maxBytes) {
        ::close(fd);
        r.status = FileRead::Status::TooLarge;
        return r;
    }
    r.text.reserve(static_cast<size_t>(st.st_size));
    char buf[8192];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n == 0) break;
        if (n < 0) {
            // A signal interrupted the read before any data arrived, so it is simply repeated.
            if (errno == EINTR) continue;
            r.error = errno;
            ::close(fd);
            r.text.clear();
            return r;
        }
        // The file may grow while it is read; the limit holds for what is actually read.
        if (r.text.size() + static_cast<size_t>(n) > maxBytes) {
            ::close(fd);
            // Drops the partial content, so a failed result carries no text.
            r.text.clear();
            r.status = FileRead::Status::TooLarge;
            return r;
        }
        r.text.append(buf, static_cast<size_t>(n));
    }
    ::close(fd);
    r.status = FileRead::Status::Ok;
    return r;
}

} // namespace eng
