// Run at configure time on the building machine: prints "slow" where the
// bit-extraction instruction exists but is microcoded (AMD before Zen 3,
// family 0x19), where a lookup through it costs more than walking the lines.
#include <cpuid.h>
#include <cstdio>

int main()
{
    unsigned a = 0, b = 0, c = 0, d = 0;
    if (!__get_cpuid(0, &a, &b, &c, &d))
        return 0;
    const bool amd = b == 0x68747541 && d == 0x69746e65 && c == 0x444d4163; // "AuthenticAMD"
    if (!amd || !__get_cpuid(1, &a, &b, &c, &d))
        return 0;
    const unsigned baseFamily = (a >> 8) & 0xf;
    const unsigned family = baseFamily + (baseFamily == 0xf ? (a >> 20) & 0xff : 0);
    std::puts(family < 0x19 ? "slow" : "fast");
    return 0;
}
