#pragma once

namespace velmarine_utilities
{
/** DDBass with amber slider fills and dark red group panels with light titles. */
class DDBassFireLookAndFeel : public DDBassLookAndFeel
{
public:
    DDBassFireLookAndFeel();
    ~DDBassFireLookAndFeel() override = default;
};

/** DDBassFireLookAndFeel with a faint white slider groove and ring track. */
class DDBassFireAndWhiteLookAndFeel : public DDBassLookAndFeel
{
public:
    DDBassFireAndWhiteLookAndFeel();
    ~DDBassFireAndWhiteLookAndFeel() override = default;
};

/** DDBass with red slider fills and lighter shaded group panels. */
class DDBassRedLookAndFeel : public DDBassLookAndFeel
{
public:
    DDBassRedLookAndFeel();
    ~DDBassRedLookAndFeel() override = default;
};
} // namespace velmarine_utilities
