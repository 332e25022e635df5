#pragma once

#include <limits>
#include <tuple>

/**
    A pure function of one or more floats that remembers its result for the last arguments, for
    arguments that often repeat from one sample or block to the next (a fixed floor, a gain
    reduction that holds still, a time at a sample rate).

    Arguments that compare equal to the last ones get the remembered result. The only such
    arguments that are not the same bits are +0 and -0, so the function must give results for them
    that its caller cannot tell apart. NaN never compares equal and is always worked out afresh.
*/
template <typename Result, typename... MoreArguments>
class LastResultOf
{
public:
    using Function = Result (*) (float, MoreArguments...);

    explicit LastResultOf (Function functionToRemember) noexcept : function (functionToRemember) {}

    Result operator() (float argument, MoreArguments... moreArguments) noexcept
    {
        const Arguments arguments { argument, moreArguments... };

        if (! (arguments == lastArguments))
        {
            lastArguments = arguments;
            lastResult = function (argument, moreArguments...);
        }

        return lastResult;
    }

private:
    using Arguments = std::tuple<float, MoreArguments...>;

    Function function;
    Arguments lastArguments { std::numeric_limits<float>::quiet_NaN(),
                              static_cast<MoreArguments> (std::numeric_limits<float>::quiet_NaN())... };
    Result lastResult {};
};
