#pragma once
// A scoped raise of one of the era date box's flags, put back as it was (the box's files share it).

namespace wakoyo {

class Raise
{
public:
    explicit Raise(bool &flag) : flag_(flag), old_(flag) { flag_ = true; }
    ~Raise() { flag_ = old_; }
    Raise(const Raise &) = delete;
    Raise &operator=(const Raise &) = delete;

private:
    bool &flag_;
    bool old_;
};

} // namespace wakoyo
