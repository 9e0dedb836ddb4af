// A read-only TagLib stream over a file whose head and tail are read once
// when it opens. TagLib's many small seeks and reads then cost no system
// calls; only reads outside both windows go to the file.
#pragma once

#include <string>

#include <taglib/tiostream.h>

class PrefetchedFile : public TagLib::IOStream {
public:
    static constexpr long HeadBytes = 8192;
    static constexpr long TailBytes = 4096;

    explicit PrefetchedFile(const std::string& path);
    ~PrefetchedFile() override;
    PrefetchedFile(const PrefetchedFile&) = delete;
    PrefetchedFile& operator=(const PrefetchedFile&) = delete;

    // False when the path is missing, unreadable or not a regular file.
    bool isOpen() const override { return fd_ >= 0; }

    TagLib::FileName name() const override { return path_.c_str(); }
    TagLib::ByteVector readBlock(unsigned long length) override;
    void writeBlock(const TagLib::ByteVector&) override {}
    void insert(const TagLib::ByteVector&, unsigned long = 0, unsigned long = 0) override {}
    void removeBlock(unsigned long = 0, unsigned long = 0) override {}
    bool readOnly() const override { return true; }
    void seek(long offset, Position position = Beginning) override;
    long tell() const override { return position_; }
    long length() override { return size_; }
    void truncate(long) override {}

private:
    // Copies [from, from + count) out of a window when it lies wholly inside.
    bool FromWindow(const TagLib::ByteVector& window, long windowStart, long from, long count,
                    TagLib::ByteVector& out) const;

    std::string path_;
    int fd_ = -1;
    long size_ = 0;
    long position_ = 0;
    TagLib::ByteVector head_;
    TagLib::ByteVector tail_;
    long tailStart_ = 0;
};
