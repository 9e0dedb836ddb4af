// A read-only TagLib stream over SongBytes, so that TagLib reads a song
// through the same windows as our own header readers: a file TagLib has to
// look at is not opened, nor its head and tail read, a second time.
#pragma once

#include <string>

#include <taglib/tiostream.h>

#include "engine/SongBytes.h"

class SongBytesStream : public TagLib::IOStream {
public:
    // `name` is the song's file name; TagLib guesses formats by it too.
    SongBytesStream(SongBytes& bytes, std::string name) : bytes_(bytes), name_(std::move(name)) {}

    bool isOpen() const override { return true; }
    TagLib::FileName name() const override { return name_.c_str(); }
    TagLib::ByteVector readBlock(unsigned long length) override;
    void writeBlock(const TagLib::ByteVector&) override {}
    void insert(const TagLib::ByteVector&, unsigned long = 0, unsigned long = 0) override {}
    void removeBlock(unsigned long = 0, unsigned long = 0) override {}
    bool readOnly() const override { return true; }
    void seek(long offset, Position position = Beginning) override;
    long tell() const override { return position_; }
    long length() override { return static_cast<long>(bytes_.Size()); }
    void truncate(long) override {}

private:
    SongBytes& bytes_;
    std::string name_;
    long position_ = 0;
};
