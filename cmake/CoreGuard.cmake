# SPDX-License-Identifier: GPL-2.0-or-later
# kovra_check_widget_free(target): stops the configure step when the target links, directly or
# through the targets it links, a Qt module beyond Core and Network that draws windows, or a
# window-system library. The core must run and be tested without any display.
function(kovra_check_widget_free target)
    set(pending ${target})
    set(seen "")
    while(pending)
        list(POP_FRONT pending current)
        if(current IN_LIST seen)
            continue()
        endif()
        list(APPEND seen ${current})
        if(NOT TARGET ${current})
            continue()
        endif()
        get_target_property(aliased ${current} ALIASED_TARGET)
        if(aliased)
            list(APPEND pending ${aliased})
        endif()
        foreach(property LINK_LIBRARIES INTERFACE_LINK_LIBRARIES)
            get_target_property(links ${current} ${property})
            if(NOT links)
                continue()
            endif()
            foreach(link IN LISTS links)
                # $<LINK_ONLY:x> and similar wrappers name the library inside.
                string(REGEX REPLACE "^\\$<[A-Z_]+:(.*)>$" "\\1" link "${link}")
                if(link MATCHES "Qt6?::(Gui|Widgets|PrintSupport|Multimedia|WebEngine|OpenGL|Quick|Qml|Svg)"
                   OR link MATCHES "^(kovra_platform|kovra_ui|kovra_test_support)$"
                   OR link MATCHES "(^|[/:])(X11|xcb|wayland|GL|EGL|OpenGL)([^/]*)$")
                    message(FATAL_ERROR "${target} must stay widget-free, but ${current} links ${link}")
                endif()
                list(APPEND pending ${link})
            endforeach()
        endforeach()
    endwhile()
endfunction()
