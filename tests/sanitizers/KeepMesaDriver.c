/* Preloaded by the clang pass (scripts/test-clang), never part of a product.
 * Mesa unloads its DRI driver when the last GL display of a process closes
 * (a hosted plug-in's editor closing). What the driver kept for the process's
 * life is then no longer reachable and LeakSanitizer reports it at exit, as
 * allocated from an unknown module, beyond any suppression by library name.
 * Kept loaded, the driver's memory stays reachable from its own globals.
 * Every other library is closed as usual. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <link.h>
#include <string.h>

static int IsMesaDriver(void* handle)
{
    struct link_map* map = NULL;
    if (handle == NULL || dlinfo(handle, RTLD_DI_LINKMAP, &map) != 0 || map == NULL || map->l_name == NULL)
        return 0;
    const char* name = strrchr(map->l_name, '/');
    name = name != NULL ? name + 1 : map->l_name;
    const size_t length = strlen(name);
    return length > 7 && strcmp(name + length - 7, "_dri.so") == 0;
}

int dlclose(void* handle)
{
    static int (*next)(void*) = NULL;
    if (next == NULL)
        next = (int (*)(void*))dlsym(RTLD_NEXT, "dlclose");
    if (IsMesaDriver(handle))
        return 0;
    return next(handle);
}
