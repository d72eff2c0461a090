// CallChecked for 32-bit Windows (see checked_call.h): the entry points are
// __cdecl, so the caller pops the arguments and esp must come back exactly
// as it was at the call; the callee must keep ebx, esi, edi and ebp.
// Marks the object as safe for /safeseh: it installs no exception handlers.
        .def    @feat.00
        .scl    3
        .type   0
        .endef
        .globl  @feat.00
        .set    @feat.00, 1

        .intel_syntax noprefix
        .text
        .globl  _CallChecked
        .def    _CallChecked
        .scl    2
        .type   32
        .endef
        .p2align 4
// [esp+4] function, [esp+8] first, [esp+12] second, [esp+16] report.
_CallChecked:
        push    ebp
        push    ebx
        push    esi
        push    edi
        mov     [frame], esp
        mov     eax, [esp + 20]
        mov     ecx, [esp + 24]
        mov     edx, [esp + 28]
        push    edx
        push    ecx
        mov     ebx, 0x0b0b0b01
        mov     esi, 0x0b0b0b02
        mov     edi, 0x0b0b0b03
        mov     ebp, 0x0b0b0b04
        mov     [stack_before], esp
        call    eax
        mov     [stack_after], esp

        // ecx: one bit per changed register.
        xor     ecx, ecx
        cmp     ebx, 0x0b0b0b01
        je      1f
        or      ecx, 0x1
1:      cmp     esi, 0x0b0b0b02
        je      1f
        or      ecx, 0x2
1:      cmp     edi, 0x0b0b0b03
        je      1f
        or      ecx, 0x4
1:      cmp     ebp, 0x0b0b0b04
        je      1f
        or      ecx, 0x8
1:
        // Back to this frame whatever the callee did to esp.
        mov     esp, [frame]
        mov     edx, [esp + 32]
        mov     esi, [stack_after]
        sub     esi, [stack_before]
        mov     [edx], esi
        mov     [edx + 4], ecx
        pop     edi
        pop     esi
        pop     ebx
        pop     ebp
        ret

        .section .rdata,"dr"
        .globl  _CalleeSavedRegisterNames
        .p2align 2
_CalleeSavedRegisterNames:
        .long   name_ebx, name_esi, name_edi, name_ebp, 0
name_ebx:   .asciz "ebx"
name_esi:   .asciz "esi"
name_edi:   .asciz "edi"
name_ebp:   .asciz "ebp"

        .bss
        .p2align 2
frame:          .long 0
stack_before:   .long 0
stack_after:    .long 0
