// The host port between the 68000 and the DSP (status and control, the data
// register feeding the DSP input FIFO, interrupt control), the DSP's IN, OUT
// and BIO connections, and the interrupt sources with their level rule.
#include "board.h"
#include "m68k.h"

// The highest of levels 6, 5 and 4 whose source is set, else 0.
int32_t irq_level_rule(const int32_t irq_source[IRQ_LEVELS]) {
    if (irq_source[IRQ_LEVEL_DUART]) return IRQ_LEVEL_DUART;
    if (irq_source[IRQ_LEVEL_DSP]) return IRQ_LEVEL_DSP;
    if (irq_source[IRQ_LEVEL_INTCTL]) return IRQ_LEVEL_INTCTL;
    return 0;
}

// Sets one source and presents the resulting level to the 68000 when this
// machine holds the CPU, even when nothing changed.
void irq_source_set(Machine* machine, int level, int32_t value) {
    machine->irq_source[level] = value;
    machine->irq_level = irq_level_rule(machine->irq_source);
    if (machine == current_machine) m68k_set_irq((unsigned int)machine->irq_level);
}

// Reading a register changes nothing. Every status bit lies in the low byte.
uint16_t hostport_read(Machine* machine, uint32_t offset) {
    switch (offset & HP_REG_MASK) {
    case HP_REG_CONTROL: {
        uint16_t status = (uint16_t)machine->host_control;
        if (machine->dsp_signal_bit) status |= HP_STATUS_SIGNAL_BIT;
        if (machine->dsp_signal) status |= HP_STATUS_SIGNAL;
        return status;
    }
    case HP_REG_DATA: return HP_DATA_READ;
    case HP_REG_INT_CONTROL: return (uint16_t)machine->host_int_control;
    default: return HP_UNUSED_READ;
    }
}

static void dsp_signal_clear(Machine* machine) {
    machine->dsp_signal = 0;
    machine->dsp_signal_bit = 0;
    irq_source_set(machine, IRQ_LEVEL_DSP, 0);
}

// Every control write decides the DSP's hold afresh: without bit 0x01 it runs.
void hostport_write_control(Machine* machine, uint16_t word) {
    machine->host_control = word & HP_CONTROL_LATCHED;
    if (word & HP_CONTROL_DSP_RESET) {
        word_fifo_clear(machine->dsp_in_fifo);
        word_fifo_clear(machine->dac_fifo);
        dsp_reset(&machine->dsp);
        dsp_signal_clear(machine);
    } else {
        machine->dsp.held_in_reset = 0;
    }
    if (word & HP_CONTROL_ACK) dsp_signal_clear(machine);
    if (word & HP_CONTROL_SIGNAL_IE) {
        if (machine->dsp_signal) irq_source_set(machine, IRQ_LEVEL_DSP, 1);
    } else {
        irq_source_set(machine, IRQ_LEVEL_DSP, 0);
    }
}

// Presents the level again even though nothing on the board raises level 4.
void hostport_write_int_control(Machine* machine, uint16_t word) {
    machine->host_int_control = word & HP_INT_CONTROL_LATCHED;
    irq_source_set(machine, IRQ_LEVEL_INTCTL, 0);
}

uint16_t board_dsp_in(void* user, int port) {
    Machine* machine = (Machine*)user;
    if (port == DSP_PORT_DATA) return word_fifo_pop(machine->dsp_in_fifo);
    return DSP_PORT_OPEN;
}

void board_dsp_out(void* user, int port, uint16_t word) {
    Machine* machine = (Machine*)user;
    if (port == DSP_PORT_SIGNAL) {
        machine->dsp_signal = 1;
        irq_source_set(machine, IRQ_LEVEL_DSP, (machine->host_control & HP_CONTROL_SIGNAL_IE) ? 1 : 0);
        machine->dsp_signal_bit = word & 1;
    } else if (port == DSP_PORT_DATA) {
        word_fifo_push(machine->dac_fifo, word);
    }
}

// The DSP sees its own signal pending until the 68000 acknowledges it.
int board_dsp_bio(void* user) { return ((Machine*)user)->dsp_signal ? 1 : 0; }
