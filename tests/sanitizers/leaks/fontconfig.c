/* fontconfig's FcInit loses memory of its own: LeakSanitizer reports it with nothing but
 * FcInit and FcFini called. */
#include <fontconfig/fontconfig.h>

int main(void)
{
    if (!FcInit())
        return 1;
    FcFini();
    return 0;
}
