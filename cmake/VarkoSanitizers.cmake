# VARKO_SANITIZE (e.g. "address,undefined" or "thread") instruments our code
# and, through varko_juce, JUCE's modules as well.
function(varko_apply_sanitizers target)
    if(VARKO_SANITIZE)
        target_compile_options(${target} PUBLIC -fsanitize=${VARKO_SANITIZE} -fno-omit-frame-pointer -fno-sanitize-recover=all)
        target_link_options(${target} PUBLIC -fsanitize=${VARKO_SANITIZE})
    endif()
endfunction()

if(VARKO_SANITIZE)
    varko_apply_sanitizers(varko_juce)
endif()

if(VARKO_SANITIZE MATCHES "undefined")
    # JUCE copies empty blocks with memcpy (nullptr, nullptr, 0): formally
    # undefined, harmless in practice. The check stays on for our own code.
    target_compile_options(varko_juce PRIVATE -fno-sanitize=nonnull-attribute)
endif()
