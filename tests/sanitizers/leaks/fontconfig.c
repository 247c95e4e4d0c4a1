/* fontconfig's FcInit leaves memory that LeakSanitizer cannot see reachable (fontconfig keeps
 * its configuration behind encoded pointers): with FcInit alone, as the engine calls it before a
 * font lookup and as a program ends without FcFini, it reports 288 bytes lost inside the library. */
#include <fontconfig/fontconfig.h>

int main(void)
{
    return FcInit() ? 0 : 1;
}
